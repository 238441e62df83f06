// Drives: a folder always holds its one medium, a diskette drive the one last inserted.
#include "drive.h"

#include "os2_errors.h"

#include <sys/stat.h>

namespace os2 {

Drive::Drive(Kind kind, std::vector<Medium> media) : kind_(kind), media_(std::move(media))
{
    if (!media_.empty())
        current_ = 0;
}

Drive Drive::Folder(Medium medium) { return Drive(Kind::Folder, {std::move(medium)}); }

Drive Drive::Diskette(std::vector<Medium> media) { return Drive(Kind::Diskette, std::move(media)); }

const Medium *Drive::Current() const { return current_ ? &media_[*current_] : nullptr; }

bool Drive::Insert(size_t n)
{
    if (n >= media_.size())
        return false;
    current_ = n;
    image_.reset();
    return true;
}

void Drive::Eject()
{
    current_.reset();
    image_.reset();
}

USHORT Drive::HostRoot(std::string &root) const
{
    const Medium *medium = Current();
    if (medium == nullptr || medium->image)
        return ERROR_NOT_READY;
    // A diskette's folder that is gone is a diskette taken out behind the drive's back.
    struct stat st {};
    if (kind_ == Kind::Diskette && (stat(medium->place.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return ERROR_NOT_READY;
    root = medium->place;
    return NO_ERROR;
}

USHORT Drive::Image(std::shared_ptr<const FatImage> &image) const
{
    const Medium *medium = Current();
    if (medium == nullptr || !medium->image)
        return ERROR_NOT_READY;
    if (!image_)
        if (USHORT rc = FatImage::Open(medium->place, image_); rc != NO_ERROR)
            return rc;
    image = image_;
    return NO_ERROR;
}

}  // namespace os2
