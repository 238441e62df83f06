// The preview's tests: drawing files made by mkdrawing, a dialog with an "Image" frame, and the frame's pels.
#pragma once

#include "kelfile.h"
#include "pm_session.h"
#include "quafile.h"

#include "display/framebuffer.h"
#include "gpi/memory.h"

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace preview_test {

namespace fs = std::filesystem;
using quarn_test::Automation;

// A picture top row first: '#' ink, '.' paper.
using Picture = std::vector<std::string>;

constexpr USHORT IDD_PREVIEWDLG = 77;

// A dialog of the library's kind: the frame at the size template 1 gives it.
inline const RESDLGITEM vaPreviewItems[] = {
    {WC_FRAME, IDD_PREVIEWDLG, "Preview", WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR, 20, 20, 110, 80, NULL, 0},
    {WC_STATIC, IDC_IMAGE, "Image", WS_VISIBLE | SS_FGNDFRAME | WS_GROUP, 0, 15, 12, 80, 50, NULL, 0},
};
inline const RESDIALOG vaPreviewDialogs[] = {{IDD_PREVIEWDLG, vaPreviewItems, 2}};
inline const RESMODULE vresPreview = {"PREVIEWT", vaPreviewDialogs, 1, NULL, 0, NULL, 0};

// A flag: a white field, ink along the border and in the upper left block.
inline const Picture kFlag = {
    "############",
    "#######....#",
    "#######....#",
    "#######....#",
    "#..........#",
    "#..........#",
    "#..........#",
    "############",
};

// A frame check as an automation step, so that a person's thread can report it.
inline quarn_test::StepResult Check(testing::AssertionResult result, const std::string &what)
{
    quarn_test::StepResult r;
    r.ok = static_cast<bool>(result);
    r.failure = r.ok ? "" : what + ": " + result.message();
    return r;
}

// The pels of a window as the desktop shows them, window coordinates (origin lower left).
struct Frame {
    int cx = 0, cy = 0;
    std::vector<uint32_t> pels;
    uint32_t At(int x, int y) const { return pels[static_cast<size_t>(y) * cx + x]; }
};

inline Frame ReadFrame(HWND hwnd)
{
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    POINTL ptl{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    Frame f;
    f.cx = static_cast<int>(rcl.xRight);
    f.cy = static_cast<int>(rcl.yTop);
    auto &desktop = os2::display::Framebuffer::Desktop();
    auto lock = desktop.Lock();
    for (int y = 0; y < f.cy; ++y)
        for (int x = 0; x < f.cx; ++x)
            f.pels.push_back(desktop.Row(static_cast<int>(ptl.y) + y)[ptl.x + x]);
    return f;
}

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// The white box inside the margin of 2, crossed by one black line from (1, 1) to the far corner.
inline testing::AssertionResult IsEmptyMark(const Frame &f)
{
    for (int x = 2; x < f.cx - 2; ++x) {
        const double yLine = 1.0 + (x - 1.0) * (f.cy - 2.0) / (f.cx - 2.0);
        bool fCrossed = false;
        for (int y = 2; y < f.cy - 2; ++y) {
            const bool fNear = std::fabs(y - yLine) <= 1.5;
            const uint32_t pel = f.At(x, y);
            if (pel == kBlack && fNear)
                fCrossed = true;
            else if (pel != kWhite)
                return testing::AssertionFailure() << "pel " << x << "," << y << " is " << std::hex << pel;
        }
        // Near the corners the line may pass just outside the box.
        if (!fCrossed && yLine >= 3.5 && yLine <= f.cy - 4.5)
            return testing::AssertionFailure() << "no line in column " << x;
    }
    return testing::AssertionSuccess();
}

// The picture (its outermost pels left out) scaled into the frame within the margin, upright:
// the middle of the area each inner pel covers has its colour.
inline testing::AssertionResult ShowsPicture(const Frame &f, const Picture &pic)
{
    const int cxInner = static_cast<int>(pic[0].size()) - 2, cyInner = static_cast<int>(pic.size()) - 2;
    const int cxTarget = f.cx - 4, cyTarget = f.cy - 4;
    for (int r = 0; r < cyInner; ++r)
        for (int c = 0; c < cxInner; ++c) {
            const int x = 2 + (2 * c + 1) * cxTarget / (2 * cxInner);
            const int y = f.cy - 3 - (2 * r + 1) * cyTarget / (2 * cyInner);
            const uint32_t expected = pic[static_cast<size_t>(r + 1)][static_cast<size_t>(c + 1)] == '#' ? kBlack : kWhite;
            if (f.At(x, y) != expected)
                return testing::AssertionFailure() << "picture pel " << c + 1 << "," << r + 1 << " at " << x << ","
                                                   << y << " is " << std::hex << f.At(x, y);
        }
    return testing::AssertionSuccess();
}

// A picture as a plain PBM file (1 is ink).
inline std::string Pbm(const Picture &pic)
{
    std::string s = "P1\n" + std::to_string(pic[0].size()) + " " + std::to_string(pic.size()) + "\n";
    for (const auto &row : pic) {
        for (char ch : row)
            s += ch == '#' ? "1 " : "0 ";
        s += "\n";
    }
    return s;
}

// A machine of its own with drive C:, current; PM on this thread; the dialog with the frame shown.
class PreviewSession : public quarn_test::PmSession {
protected:
    void SetUp() override
    {
        static const HMODULE hmod = Os2RegisterModule(&vresPreview, FALSE);
        PmSession::SetUp();
        ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
        hwndDlg_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, hmod, IDD_PREVIEWDLG, nullptr);
        ASSERT_NE(hwndDlg_, NULLHANDLE);
        Pump();
    }
    void TearDown() override
    {
        WinDestroyWindow(hwndDlg_);
        PmSession::TearDown();
    }

    // Makes C:\NAME with mkdrawing and the arguments given.
    void Draw(const std::string &name, const std::vector<std::string> &args)
    {
        std::vector<std::string> all = args;
        all.push_back((c() / name).string());
        const quarn_test::RunResult run = quarn_test::RunProgram(MKDRAWING_EXE, all, dir_.path());
        ASSERT_EQ(run.status, 0) << run.output;
    }
    void DrawPicture(const std::string &name, const Picture &pic, std::vector<std::string> args = {})
    {
        quarn_test::WriteFile(dir_.path() / (name + ".pbm"), Pbm(pic));
        args.insert(args.begin(), {"--image", (dir_.path() / (name + ".pbm")).string()});
        Draw(name, args);
    }

    // The preview of a file, any message box answered with OK and its text kept in boxes_.
    USHORT Show(PCSZ pszName)
    {
        std::atomic<bool> fDone{false};
        std::thread person([&] {
            Automation a;
            a.SetTimeout(0.01);
            while (!fDone)
                if (a.WaitMsgBox("")) {
                    CHAR sz[256] = "";
                    HWND hwndBox = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
                    WinQueryWindowText(WinWindowFromID(hwndBox, MSGBOX_TEXT_ID), sizeof sz, sz);
                    boxes_.push_back(sz);
                    a.Click(std::string("OK"));
                }
        });
        const USHORT usDrawn = QuaShowCurrentFileHeader(hwndDlg_, pszName);
        fDone = true;
        person.join();
        return usDrawn;
    }

    Frame Image() const { return ReadFrame(WinWindowFromID(hwndDlg_, IDC_IMAGE)); }

    // Paints the frame white, so that what a call draws is seen apart from what was there.
    void WhitenImage() const
    {
        const HWND hwnd = WinWindowFromID(hwndDlg_, IDC_IMAGE);
        RECTL rcl;
        WinQueryWindowRect(hwnd, &rcl);
        HPS hps = WinGetPS(hwnd);
        WinFillRect(hps, &rcl, CLR_WHITE);
        WinReleasePS(hps);
    }

    HWND hwndDlg_ = NULLHANDLE;
    std::vector<std::string> boxes_;
};

}  // namespace preview_test
