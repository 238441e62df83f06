/* The command line: options, archive and output names, member name patterns and their matching. */
#include "unpack.h"

#include <stdio.h>
#include <string.h>

// Sorts each argument by its first and last characters and by what came before it. Option groups
// may stand anywhere; the first other argument is the archive, and later ones are an output
// directory if they end in a separator, else member patterns. Patterns become upper-case records
// of fixed fields, and a member name is put through the same conversion before the two are
// compared byte by byte. The results stay in globals, which the run reads after the last argument.
char run_mode;
BOOL keep_dirs;
char password[128];
char archive_search_names[3][CCHMAXPATH];
char archive_dir[CCHMAXPATH];
char output_dir[NAME_SIZE];
name_pattern member_patterns[PATTERN_MAX];
USHORT pattern_count;

static BOOL sfb_ArchiveNamed;

/* Archive arguments leave room for a default extension in the search name. */
#define ARCHIVE_ARG_MAX (CCHMAXPATH - 5)

static BOOL is_path_end(char c) { return c == '\\' || c == '/' || c == ':'; }

static char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

/* Copies up to cbField characters of a name part into its fixed positions; '*' fills the rest. */
static void fill_pattern_part(const char *pszText, USHORT cchText, char *pachField, USHORT cbField)
{
    // Text beyond the field is dropped, and positions after a short text keep their zeros. The '?'
    // fill covers those positions too, which is how "A*" also matches plain "A".
    for (USHORT i = 0; i < cbField && i < cchText; i++) {
        if (pszText[i] == '*') {
            memset(pachField + i, '?', cbField - i);
            return;
        }
        pachField[i] = upper_ascii(pszText[i]);
    }
}

// Splits a name into directory, base and extension: "docs\read.me" gives "DOCS\", "READ" and "ME".
// Only characters present are stored, so the caller must pass a zeroed record. The extension ends
// at the next dot: "a.b.c" keeps "B" and drops the rest.
void make_name_pattern(const char *pszText, name_pattern *pPattern)
{
    const char *p = pszText, *pFirst, *pBase, *pExt;
    USHORT cchFirst, cchExt = 0;

    while (*p == '.' || *p == '\n')
        p++;
    if (*p == '\0')
        return;
    pFirst = p;
    while (*p && *p != '.' && *p != '\n')
        p++;
    cchFirst = (USHORT)(p - pFirst);
    pBase = pFirst;
    for (USHORT i = 0; i < cchFirst; i++)
        if (pFirst[i] == '\\')
            pBase = pFirst + i + 1;
    if (pBase != pFirst) {
        /* The directory with its backslash, cut to 114 characters. */
        USHORT cchDir = (USHORT)(pBase - pFirst);
        if (cchDir > sizeof pPattern->achDir - 1)
            cchDir = sizeof pPattern->achDir - 1;
        for (USHORT i = 0; i < cchDir; i++)
            pPattern->achDir[i] = upper_ascii(pFirst[i]);
    }
    while (*p == '.' || *p == '\n')
        p++;
    pExt = p;
    while (pExt[cchExt] && pExt[cchExt] != '.' && pExt[cchExt] != '\n')
        cchExt++;
    fill_pattern_part(pBase, (USHORT)(pFirst + cchFirst - pBase), pPattern->achBase, sizeof pPattern->achBase);
    fill_pattern_part(pExt, cchExt, pPattern->achExt, sizeof pPattern->achExt);
}

// Returns 0 for a match and -1 otherwise. A '?' in the pattern accepts any byte of the name's
// record, its zero padding included.
SHORT match_member_name(const char *pszName, const name_pattern *pPattern)
{
    name_pattern scratch;
    const char *pbPattern = (const char *)pPattern, *pbName = (const char *)&scratch;
    // A pattern without a directory is compared from the base on, so it matches the name in any
    // directory. This needs achDir to stay the first field of the record.
    USHORT usFrom = pPattern->achDir[0] ? 0 : (USHORT)sizeof pPattern->achDir;

    memset(&scratch, 0, sizeof scratch);
    make_name_pattern(pszName, &scratch);
    // The padding is compared as well, so "READ" does not match "README".
    for (USHORT i = usFrom; i < sizeof scratch; i++)
        if (pbPattern[i] != pbName[i] && pbPattern[i] != '?')
            return -1;
    return 0;
}

BOOL member_selected(const char *pszName)
{
    // An empty base in the first record counts as no selection at all, and every member is taken.
    if (member_patterns[0].achBase[0] == '\0')
        return TRUE;
    /* Only the patterns given: an empty record would match a name with no base, such as "DIR\". */
    for (USHORT i = 0; i < pattern_count; i++)
        if (match_member_name(pszName, &member_patterns[i]) == 0)
            return TRUE;
    return FALSE;
}

// Does not come back, since end_run leaves through exit; the callers go on without a return of
// their own.
static void fatal(const char *pszText)
{
    msg_printf("%s\n", pszText);
    end_run(1);
}

static void parse_option_group(const char *pszGroup)
{
    for (const char *p = pszGroup; *p; p++) {
        char chOption = upper_ascii(*p);
        switch (chOption) {
        case 'D':
            keep_dirs = TRUE;
            break;
        case 'E':
        case 'N':
        case 'O':
        case 'T':
        case 'V':
        case 'X':
            // Giving the same mode twice is accepted; only a second, different one ends the run.
            if (run_mode != 0 && run_mode != chOption)
                fatal("Mutually exclusive options entered. Select only one option per execution.");
            run_mode = chOption;
            break;
        case 'S':
            // The password is the rest of the argument, so S must be the last letter of its group:
            // "-xsabc" is mode X with password "abc", while "-sx" sets the password "x".
            snprintf(password, sizeof password, "%s", p + 1);
            /* The keys come from the whole password, however long it was typed. */
            set_initial_zip_keys(p + 1);
            return;
        default:
            fatal("Invalid option. Run Unbox2 with no parameters for a list of valid options.");
        }
    }
}

static void take_archive_name(const char *pszArg)
{
    USHORT cch = (USHORT)strlen(pszArg), cchDir = 0;
    BOOL fDot = FALSE;

    if (cch > ARCHIVE_ARG_MAX) {
        msg_printf("Name too long: %s\n", pszArg);
        end_run(1);
    }
    // A dot among the last four characters counts as an extension: "OLD.ARC" is searched as it
    // stands, "OLD" as OLD.ZIP, OLD.ARC and OLD.LZH. With a dot, the other two search names stay
    // empty and are skipped later.
    for (USHORT i = cch > 4 ? cch - 4 : 0; i < cch; i++)
        if (pszArg[i] == '.')
            fDot = TRUE;
    if (fDot)
        strcpy(archive_search_names[0], pszArg);
    else {
        static const char *const apszExt[3] = {".ZIP", ".ARC", ".LZH"};
        for (USHORT i = 0; i < 3; i++) {
            strcpy(archive_search_names[i], pszArg);
            strcat(archive_search_names[i], apszExt[i]);
        }
    }
    // The directory is kept through its last separator because the search returns bare file names,
    // which are later appended to it directly. "C:OLD" leaves "C:".
    for (USHORT i = 0; i < cch; i++)
        if (is_path_end(pszArg[i]))
            cchDir = i + 1;
    memcpy(archive_dir, pszArg, cchDir);
    archive_dir[cchDir] = '\0';
    sfb_ArchiveNamed = TRUE;
}

static void take_member_pattern(const char *pszArg)
{
    char szName[CCHMAXPATH];
    USHORT i;

    if (pattern_count == PATTERN_MAX) {
        msg_printf("Too many member names entered (at most %u).\n", PATTERN_MAX);
        end_run(1);
    }
    /* '/' separates here as it does on the host. */
    for (i = 0; pszArg[i] && i < sizeof szName - 1; i++)
        szName[i] = pszArg[i] == '/' ? '\\' : pszArg[i];
    szName[i] = '\0';
    make_name_pattern(szName, &member_patterns[pattern_count++]);
}

/* On the host '/' also starts absolute paths: /tmp/OLD.ZIP names a file, /dx is an option group. */
static BOOL is_host_path(const char *pszArg)
{
    USHORT usAttr;
    // A second slash settles it without asking the file system; a name such as "/tmp" is a path
    // only if it exists.
    return strchr(pszArg + 1, '/') != NULL || DosQFileMode(pszArg, &usAttr, 0) == NO_ERROR;
}

void parse_argument(const char *pszArg)
{
    USHORT cch = (USHORT)strlen(pszArg);

    if (pszArg[0] == '-' || (pszArg[0] == '/' && !is_host_path(pszArg))) {
        parse_option_group(pszArg + 1);
        return;
    }
    // The first argument that is no option is the archive even if it ends in a separator, so this
    // test comes before the one for an output path.
    if (!sfb_ArchiveNamed)
        take_archive_name(pszArg);
    else if (cch > 0 && (pszArg[cch - 1] == ':' || pszArg[cch - 1] == '\\' || pszArg[cch - 1] == '/')) {
        if (output_dir[0] != '\0')
            fatal("Must specify only ONE output path for extracted files!");
        if (cch >= sizeof output_dir) {
            msg_printf("Name too long: %s\n", pszArg);
            end_run(1);
        }
        strcpy(output_dir, pszArg);
    } else
        take_member_pattern(pszArg);
}
