#include "commandhelp.h"
#include "searchoptions.h"

namespace {

// Joined into the help of convert and save-wav. Descriptions start at column 26, counted from 0,
// to line up with the options in kIndexUseHelp. These constants are built during static
// initialisation, so no help function may be called from another source file's static initialiser,
// which could run earlier.
const QString kPackingHelp = QStringLiteral(
    "  --packing rfc3551|aal2  order of the G.726 code words in a byte; without it the client's\n"
    "                          setting applies (RECini.ini, section \"Decode\", key "
    "\"Packing\")\n");

// Escaped twice: four backslashes in the source print as two, and \\t prints as a backslash and a
// t, so the user sees the notation and not a real tab.
const QString kEscapeHelp = QStringLiteral(
    "In printed rows, a backslash, TAB, CR and LF inside a field are written \\\\, \\t, \\r, \\n;\n"
    "other control characters and bytes that are not UTF-8 are written \\xHH.\n");

const QString kIndexUseHelp = QStringLiteral(
    "  --index                 answer from the archive index; an SQLite index is refreshed\n"
    "                          first (the searched folder's tree), a PostgreSQL one only read;\n"
    "                          an index that cannot be used is told, then walked\n"
    "  --database FILE|postgresql://USER@HOST:PORT/NAME\n"
    "                          the index to use (default: archive-index.sqlite in the per-user\n"
    "                          data folder); give a password through PGPASSWORD or a password\n"
    "                          file rather than in the address. A server has 5 seconds to\n"
    "                          answer a connect and a search's statement 10 seconds, unless\n"
    "                          the address sets connect_timeout= or\n"
    "                          options=-c%20statement_timeout%3DMILLISECONDS\n"
    "  --refresh               refresh a PostgreSQL index too (a search then writes it)\n"
    "  --no-refresh            answer at once, opening the index read-only\n");

// Without its line's end, so that a command may go on with what a stop means for it.
const QString kExitHelpLine
    = QStringLiteral("exit status: 0 done, 1 a failure (the reason on standard error), 2 a usage "
                     "error,\n"
                     "             130, 143 or 129 when stopped by SIGINT, SIGTERM or SIGHUP");
const QString kExitHelp = kExitHelpLine + u'\n';

} // namespace

bool AsksForHelp(const QStringList &arguments)
{
    // Compares whole arguments at any position, so "search --xlsx --help" asks for help too, while
    // "--helpme" does not.
    return arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"));
}

QString ProgramHelp()
{
    return QStringLiteral(
               "usage: melkrado COMMAND [OPTIONS]\n"
               "       melkrado help [COMMAND] | --help | -h | --version\n\n"
               "The listening client's search, conversion and export, for scripts.\n\n"
               "commands:\n"
               "  search    list the recordings the query form would list, then the totals\n"
               "  convert   turn one TS2 or TS4 recording into a WAV file\n"
               "  save-wav  save every listed recording as a WAV file into a folder\n"
               "  index     build or refresh the archive index of folders\n"
               "  user      add, change, remove or list the browser-listening service's "
               "accounts\n"
               "  audit     print the browser-listening service's audit trail\n"
               "  serve     answer browsers: the browser-listening service's HTTP API\n"
               "  help      this text; \"melkrado help COMMAND\" or \"COMMAND --help\" gives "
               "a command's options\n\n")
        + SearchOptionsHelp() + u'\n' + kEscapeHelp + kExitHelp;
}

QString SearchHelp()
{
    return QStringLiteral(
               "usage: melkrado search [search options] [--xlsx FILE]\n\n"
               "Lists the recordings the query form would list, in the grid's order (the one "
               "found last\nfirst: the reverse of the walk's order), one row of TAB-separated "
               "fields each as the\ngrid shows them, then a line with their count, duration and "
               "size.\n\n"
               "  --xlsx FILE  write the rows into the workbook FILE as the client's "
               "spreadsheet export\n               does; only the totals line is printed\n"
               "  --print0     print only the raw paths, each ended by a NUL byte\n")
        + kIndexUseHelp + SearchOptionsHelp() + u'\n' + kEscapeHelp + kExitHelp;
}

QString ConvertHelp()
{
    return QStringLiteral(
               "usage: melkrado convert [--packing rfc3551|aal2] RECORDING WAV\n\n"
               "Turns a recording into the WAV file the client plays: a name ending in TS2 "
               "(G.726 at\n32 kbit/s) or TS4 (16 kbit/s) is decoded into A-law samples at 8000 Hz, "
               "mono; a WAV file is\ncopied unchanged. Anything else is refused. The type is "
               "matched case-sensitively, so a\nname ending in \"ts2\" is not a TS2 recording.\n\n")
        + kPackingHelp + u'\n' + kExitHelp;
}

QString SaveWavHelp()
{
    return QStringLiteral(
               "usage: melkrado save-wav DIR [--packing rfc3551|aal2] [search options]\n\n"
               "Saves every recording the search lists into the folder DIR as the grid's "
               "\"Save as WAV\"\ndoes: TS2 and TS4 recordings are converted, recordings whose "
               "name ends in \"wav\" are\ncopied unless DIR holds that name already, any other "
               "type is skipped.\nA converted recording is never written over a file DIR holds "
               "already, nor over the WAV\nof an earlier recording of the same run (taken). A "
               "TS2 or TS4 recording of less\nthan a second of sound gives no WAV (empty).\n"
               "Prints one line per recording (saved, present, skipped, missing, failed, taken "
               "or\nempty), then the tally.\n\n")
        + kPackingHelp + kIndexUseHelp + SearchOptionsHelp() + u'\n' + kExitHelp;
}

QString IndexHelp()
{
    return QStringLiteral(
               "usage: melkrado index --path DIR [--path DIR ...] [--database "
               "FILE|postgresql://...]\n"
               "                      [--full] [--watch [SECONDS]] [--progress] [--upgrade]\n\n"
               "Builds or refreshes the archive index of the folders, then prints one line: "
               "folders read,\nfolders skipped as unchanged, recordings added, removed and "
               "updated, and seconds.\nA folder is read again only when its identity or its "
               "times changed; recordings modified\nwithin an hour of the newest time seen on "
               "the storage have their sizes read again. Two\nindexers of one database take "
               "turns.\n\n"
               "  --database ...    the index (see \"melkrado search --help\")\n"
               "  --full            read every folder and size again, changed or not\n"
               "  --watch [SECONDS] keep the index fresh until SIGINT, SIGTERM or SIGHUP, with "
               "one line for\n"
               "                    each refresh that changed it: folders on local file systems "
               "are followed\n"
               "                    as they change, within two seconds; those on network file "
               "systems (NFS,\n"
               "                    SMB/CIFS) are refreshed every SECONDS seconds (default 60). "
               "A lost\n"
               "                    database is tried again, after pauses that grow to half a "
               "minute\n"
               "  --wait SECONDS    wait at most SECONDS for another indexer's writer lock "
               "(default 60)\n"
               "  --progress        show folders and recordings on standard error\n"
               "  --upgrade         migrate an index of an older layout first, in one "
               "transaction\n\n")
        + kExitHelpLine
        + QStringLiteral("; a refresh cut\n             short changes nothing; a signal ends any "
                         "wait for the database at once\n");
}

QString UserHelp()
{
    return QStringLiteral(
               "usage: melkrado user add NAME [--admin] [--channels 01,02,...] [--database ...]\n"
               "       melkrado user passwd NAME [--database ...]\n"
               "       melkrado user remove NAME [--database ...]\n"
               "       melkrado user list [--database ...]\n\n"
               "Keeps the accounts of the browser-listening service in the archive index's "
               "database\n(made there when it has none yet). There is no built-in account: "
               "the first\nadministrator is made with \"melkrado user add NAME --admin\".\n\n"
               "  add NAME        add an account; a listener hears only the channels granted "
               "to it\n"
               "  passwd NAME     give the account a new password and end all its sessions\n"
               "  remove NAME     remove the account and end its sessions; its audit rows "
               "stay\n"
               "  list            print each account: name, role, channels, TAB-separated\n"
               "  --admin         an administrator: sees every channel, reads the audit trail\n"
               "  --channels 01,02,...\n"
               "                  the channels a listener may hear, as recordings name them\n"
               "  --database ...  the index (see \"melkrado search --help\")\n\n"
               "The password is one line on standard input, never an argument; from a "
               "terminal it is\nasked twice and not shown. An empty password is refused. "
               "Only an Argon2id hash of it\nis kept. A name has 1 to 64 letters, digits and "
               ". _ - @. Each change is written to\nthe audit trail.\n\n")
        + kExitHelp;
}

QString AuditHelp()
{
    return QStringLiteral(
               "usage: melkrado audit [--since YYYY-MM-DD[THH:MM[:SS]]] [--user NAME] "
               "[--database ...]\n\n"
               "Prints the browser-listening service's audit trail, oldest first, one row of "
               "TAB-separated\nfields each: local time (ISO 8601, with its offset), account, peer "
               "address, action,\nrecording id, detail. "
               "The actions: login, login-failed, logout, search, play, download,\n"
               "export, account-added, password-changed, account-removed. The trail holds no "
               "password\nand no session token.\n\n"
               "  --since TIME    only the rows from that local time on\n"
               "  --user NAME     only the rows of that account (of a failed login: the name "
               "tried)\n"
               "  --database ...  the index (see \"melkrado search --help\"), only read\n\n")
        + kEscapeHelp + kExitHelp;
}

QString ServeHelp()
{
    return QStringLiteral(
               "usage: melkrado serve --listen ADDR:PORT --path ROOT [--path ROOT ...]\n"
               "                      [--database FILE|postgresql://...] [--insecure]\n"
               "                      [--tls-cert FILE --tls-key FILE]\n"
               "                      [--cache DIR] [--cache-size MB]\n"
               "                      [--session-idle SECONDS] [--session-lifetime SECONDS]\n\n"
               "Serves the browser-listening service's JSON API (see docs/api.md) over HTTP/1.1 "
               "until\nSIGINT, SIGTERM or SIGHUP, which end it within a second. Accounts, "
               "sessions and the\naudit trail are those of \"melkrado user\"; searches look "
               "only under the roots, through\nthe index. Without TLS it listens only on a "
               "loopback address.\n\n"
               "  --listen ADDR:PORT  the address and port (0: a free one, told on standard "
               "error);\n"
               "                      an IPv6 address in brackets\n"
               "  --path ROOT         a folder searches look in; give one or more\n"
               "  --database ...      the index (see \"melkrado search --help\")\n"
               "  --tls-cert FILE     the certificate (PEM) to serve HTTPS with, with --tls-key\n"
               "  --tls-key FILE      its private key (PEM)\n"
               "  --insecure          without TLS, listen on an address other than loopback "
               "all the\n"
               "                      same (said on standard error at every start)\n"
               "  --cache DIR         the folder recordings converted for listening are kept "
               "in (made\n"
               "                      for this user only): $CACHE_DIRECTORY under systemd, "
               "else\n"
               "                      $XDG_CACHE_HOME/melkrado/audio or "
               "~/.cache/melkrado/audio\n"
               "  --cache-size MB     the most they weigh (default 512); the least recently "
               "heard go\n"
               "                      first\n"
               "  --session-idle SECONDS\n"
               "                      a session ends after this long without a request "
               "(default 1800)\n"
               "  --session-lifetime SECONDS\n"
               "                      and this long after its login, whatever its use "
               "(default 43200)\n\n")
        + kExitHelp;
}

QString VersionText()
{
    // The literals are joined at compile time, so MELKRADO_VERSION has to be a macro that expands
    // to a quoted string; a bare number would not compile.
    return QStringLiteral("melkrado " MELKRADO_VERSION "\n");
}
