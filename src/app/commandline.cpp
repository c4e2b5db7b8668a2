#include "commandline.h"

#include "backup/commandlinebackup.h"
#include "common/paths.h"
#include "common/version.h"
#include "app/commandlinebook.h"
#include "app/setup.h"
#include "register/commandlinedeadlines.h"
#include "schema/commandlineupgrade.h"

#include <QCommandLineParser>
#include <QSet>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One line of standard input without its line end. Typed at a terminal it is asked for and not
// echoed; a scheduled job pipes it in. Never an argument: others could read it in the process list.
QString ReadPassword(QTextStream &messages)
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        messages << u"Jelszó: "_s << Qt::flush;
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    QFile in;
    QByteArray line;
    if (in.open(stdin, QIODevice::ReadOnly))
        line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        messages << Qt::endl;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

// The year's book lays out and paints text, which takes the fonts of a GUI application; it runs
// on the offscreen platform, so a scheduled job needs no window system.
bool AsksForBook(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--book" || arg.startsWith("--book=") || arg == "-book" || arg.startsWith("-book="))
            return true;
    }
    return false;
}

} // namespace

bool IsCommandLineRun(int argc, char *argv[])
{
    // Every option but the window system's own is ours: the command line answers it, an unknown
    // one with the usage and exit code 2, and no window opens.
    static const QSet<QByteArray> windowSystemOptions{
        "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "qwindowicon",
        "qwindowtitle", "reverse", "session", "style", "stylesheet", "widgetcount", "display", "geometry",
        "name", "title", "visual", "ncols", "cmap", "nograb", "dograb", "sync", "qmljsdebugger"};
    for (int i = 1; i < argc; ++i) {
        QByteArray arg(argv[i]);
        if (!arg.startsWith('-') || arg == "-")
            continue;
        arg = arg.mid(arg.startsWith("--") ? 2 : 1);
        arg = arg.left(arg.indexOf('='));
        if (!windowSystemOptions.contains(arg))
            return true;
    }
    return false;
}

namespace commandline {

QString helpDescription()
{
    return u"Határozatok könyve.\n"
           "Ablak nélküli biztonsági mentés (ütemezett feladathoz):\n"
           "  orvanth --backup N FILE [--user NÉV]\n"
           "N a profil száma a beállítási állományban (ConStrN), FILE .sql vagy .zip végű.\n"
           "Ha az adatbázis belépést kér, csak rendszergazdája menthet: nevét a --user adja meg,\n"
           "jelszavát a program a standard bemenet első sorából olvassa.\n"
           "Kilépési kód: 0 kész, 1 a mentés nem sikerült, 2 hibás profilszám, név vagy kapcsoló,\n"
           "3 a belépés nem sikerült, vagy a felhasználó nem rendszergazda.\n"
           "Adatbázis bővítése (változásnapló, szerkesztési jelzés, év szerinti index):\n"
           "  orvanth --upgrade N [--user NÉV]\n"
           "ugyanezzel a belépési szabállyal és kilépési kódokkal.\n"
           "Lejárt és közelgő határidők (ütemezett feladathoz):\n"
           "  orvanth --deadlines N [NAPOK] [--user NÉV]\n"
           "a nyitott határozatok, amelyek határideje a szerver mai dátuma + NAPOK előtt van (NAPOK\n"
           "nélkül a lejártak), soronként tabulátorral elválasztva: határozatszám, határidő (éééé-hh-nn),\n"
           "felelős, tárgy, UTF-8 kódolással a standard kimenetre; ugyanezzel a belépési szabállyal\n"
           "és kilépési kódokkal.\n"
           "Egy év határozatainak könyve archiválható PDF-ben (PDF/A-1b):\n"
           "  orvanth --book N ÉV FILE.pdf [--user NÉV]\n"
           "Ha az adatbázis belépést kér, bármely felhasználója készítheti (--user, jelszó a standard bemenetről).\n"
           "Kilépési kód: 0 kész, 1 a szerver vagy az állomány írása nem sikerült, 2 hibás profilszám, év,\n"
           "állománynév vagy kapcsoló, 3 a belépés nem sikerült."_s;
}

// The program's own options, known to the parser.
struct Options
{
    QCommandLineOption backup{u"backup"_s, u"A(z) N. profil adatbázisának mentése a FILE állományba."_s, u"N"_s};
    QCommandLineOption upgrade{u"upgrade"_s, u"A(z) N. profil adatbázisának bővítése."_s, u"N"_s};
    QCommandLineOption deadlines{u"deadlines"_s, u"A(z) N. profil adatbázisának lejárt és közelgő határidői."_s,
                                 u"N"_s};
    QCommandLineOption yearBook{u"book"_s, u"A(z) N. profil adatbázisából az ÉV határozatainak könyve PDF-be."_s,
                                u"N"_s};
    QCommandLineOption user{u"user"_s,
                            u"Rendszergazda neve, ha az adatbázis belépést kér (jelszava a standard bemenetről)."_s,
                            u"NÉV"_s};

    explicit Options(QCommandLineParser &parser)
    {
        parser.setApplicationDescription(helpDescription());
        parser.addHelpOption();
        parser.addVersionOption();
        for (const QCommandLineOption &option : {backup, upgrade, deadlines, yearBook, user})
            parser.addOption(option);
        parser.addPositionalArgument(u"FILE"_s, u"A mentés neve (.sql vagy .zip) a --backup mellett."_s,
                                     u"[--backup N FILE]"_s);
    }
};

// Runs the mode the parsed options ask for; the usage and 2 when they ask for none or for more.
int runMode(const QCommandLineParser &parser, const Options &options, QTextStream &messages)
{
    const QStringList rest = parser.positionalArguments();
    const BackupLogin login{parser.value(options.user), [&messages] { return ReadPassword(messages); }};
    const auto refuse = [&messages](const QString &usage) {
        messages << usage << Qt::endl;
        return BackupRefused;
    };
    const bool backup = parser.isSet(options.backup);
    const bool upgrade = parser.isSet(options.upgrade);
    if (parser.isSet(options.deadlines)) {
        if (backup || upgrade || parser.isSet(options.yearBook) || rest.size() > 1)
            return refuse(u"A --deadlines után a profil száma és legfeljebb a napok száma áll (és a --user): "
                          "orvanth --deadlines N [NAPOK]"_s);
        InitPaths();
        QTextStream out(stdout);
        out.setEncoding(QStringConverter::Utf8);
        return RunCommandLineDeadlines(SettingsFilePath(), parser.value(options.deadlines), rest.value(0), login,
                                       out, messages);
    }
    if (parser.isSet(options.yearBook)) {
        if (backup || upgrade || rest.size() != 2)
            return refuse(u"A --book után a profil száma, az év és a PDF neve kell: orvanth --book N ÉV FILE.pdf"_s);
        InitPaths();
        InstallFontSubstitutes();
        return RunCommandLineBook(SettingsFilePath(), parser.value(options.yearBook), rest.at(0), rest.at(1), login,
                                  messages);
    }
    if (upgrade) {
        if (backup || !rest.isEmpty())
            return refuse(u"Az --upgrade után csak a profil száma áll (és a --user): orvanth --upgrade N"_s);
        InitPaths();
        return RunCommandLineUpgrade(SettingsFilePath(), parser.value(options.upgrade), login, messages);
    }
    if (!backup) {
        messages << parser.helpText();
        return BackupRefused;
    }
    if (rest.size() != 1)
        return refuse(u"A --backup után a profil száma és egy állománynév kell: orvanth --backup N FILE"_s);
    InitPaths();
    return RunCommandLineBackup(SettingsFilePath(), parser.value(options.backup), rest.constFirst(), login, messages);
}

} // namespace commandline

int RunCommandLine(int argc, char *argv[])
{
    const bool book = AsksForBook(argc, argv);
    if (book)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application =
        book ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(u"orvanth"_s);
    QCoreApplication::setOrganizationName(u"OrvantH"_s);
    QCoreApplication::setApplicationVersion(QString::fromUtf16(ProgramVersion));

    QCommandLineParser parser;
    const commandline::Options options(parser);
    QTextStream messages(stderr);
    if (!parser.parse(app.arguments())) {
        messages << u"Hibás parancssor: "_s << parser.errorText() << Qt::endl << Qt::endl << parser.helpText();
        return BackupRefused;
    }
    if (parser.isSet(u"help"_s) || parser.isSet(u"help-all"_s))
        parser.showHelp(0);
    if (parser.isSet(u"version"_s))
        parser.showVersion();
    return commandline::runMode(parser, options, messages);
}
