/* instdir: writes the drive and directory it was started from into the profile key the installer writes. */
#include "instdir.h"

#include "os2_shell.h"

#include <stdio.h>
#include <string.h>

/* The drive letter as the system counts drives; a lower-case letter would name no drive. */
static CHAR UpperDriveLetter(CHAR ch)
{
    return (ch >= 'a' && ch <= 'z') ? (CHAR)(ch - 'a' + 'A') : ch;
}

/* The drive of the program's own path, or for a bare name A: or B:, never a hard disk. */
static CHAR InstallDrive(int argc, char *argv[])
{
    PSZ pszDrive;
    USHORT usDriveNumber = 1;
    ULONG ulLogicalDrives = 0;

    pszDrive = (argc > 0 && argv[0] != NULL) ? strchr(argv[0], ':') : NULL;
    if (pszDrive != NULL && pszDrive > argv[0])
        return UpperDriveLetter(pszDrive[-1]);
    DosQCurDisk(&usDriveNumber, &ulLogicalDrives);
    if (usDriveNumber > 2)
        usDriveNumber = 1;
    return (CHAR)(usDriveNumber + 64);
}

int main(int argc, char *argv[])
{
    HMQ hmq;
    USHORT usDriveNumber;
    USHORT cbPathBuf;

    vhab = WinInitialize(0);
    hmq = WinCreateMsgQueue(vhab, 0);

    vProgInfo.szInstallDrive[0] = InstallDrive(argc, argv);
    vProgInfo.szInstallDrive[1] = '\0';

    usDriveNumber = (USHORT)(vProgInfo.szInstallDrive[0] - 64);
    cbPathBuf = sizeof vProgInfo.szWorkDir;
    if (DosQCurDir(usDriveNumber, (PBYTE)vProgInfo.szWorkDir, &cbPathBuf) != NO_ERROR)
        vProgInfo.szWorkDir[0] = '\0'; /* the value is then the drive's root */
    vProgInfo.szWorkDir[sizeof vProgInfo.szWorkDir - 1] = '\0';

    snprintf(szPathBuf, sizeof szPathBuf, "%c:\\%s", vProgInfo.szInstallDrive[0], vProgInfo.szWorkDir);
    WinWriteProfileString(vhab, "QuarnDraw", "Dir", szPathBuf);

    WinDestroyMsgQueue(hmq);
    WinTerminate(vhab);
    return 0;
}
