// Window classes: the public system classes and the ones programs register.
#include "win/controls.h"
#include "win/wm.h"

namespace os2::win {
namespace {

struct ClassTable {
    std::map<std::string, std::unique_ptr<WindowClass>> classes;

    // Every public class keeps QWL_USER for the program, as PM's do: a dialog's record lives there.
    void Add(const char *pszName, PFNWP pfnwp, ULONG flStyle)
    {
        classes[pszName] =
            std::make_unique<WindowClass>(WindowClass{pszName, pfnwp, flStyle | CS_PUBLIC, sizeof(ULONG)});
    }

    ClassTable()
    {
        Add("#1", FrameWndProc, CS_CLIPSIBLINGS | CS_SAVEBITS);
        Add("#3", ButtonWndProc, 0);
        Add("#4", MenuWndProc, 0);
        Add("#5", StaticWndProc, 0);
        Add("#6", EntryFieldWndProc, 0);
        Add("#7", ListBoxWndProc, 0);
        Add("#9", TitleBarWndProc, 0);
    }
};

ClassTable &Classes()
{
    // Never destroyed: threads may still use it while the process exits.
    static ClassTable *pClassTable = new ClassTable;
    return *pClassTable;
}

}  // namespace

const WindowClass *FindClass(PCSZ pszClass)
{
    if (!pszClass)
        return nullptr;
    auto it = Classes().classes.find(pszClass);
    return it == Classes().classes.end() ? nullptr : it->second.get();
}

}  // namespace os2::win

using namespace os2::win;

BOOL APIENTRY WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData)
{
    if (!pszClassName || !*pszClassName || !pfnWndProc) {
        SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
        return FALSE;
    }
    WmLock lock(WmMutex());
    auto &slot = Classes().classes[pszClassName];
    if (slot && (slot->flStyle & CS_PUBLIC) && pszClassName[0] == '#') {
        SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
        return FALSE;
    }
    // Registering again replaces the class for windows made from now on.
    if (slot)
        *slot = WindowClass{pszClassName, pfnWndProc, flStyle, cbWindowData};
    else
        slot = std::make_unique<WindowClass>(WindowClass{pszClassName, pfnWndProc, flStyle, cbWindowData});
    return TRUE;
}
