// store-tool: look into and repair box files from the shell.
#include "json_values.h"

#include "store/box.h"
#include "store/store_error.h"
#include "store/store_key.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Exit 1 means the command itself failed, 2 means a bad command line, and 0 means success.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage:\n"
    "  store-tool dump DIR BOX [--key JSON_ARRAY]         print the live entries as one JSON object\n"
    "  store-tool put DIR BOX KEY JSON_VALUE [--key ...]  store the JSON value under KEY\n"
    "  store-tool delete DIR BOX KEY [--key ...]          delete KEY\n"
    "  store-tool stat DIR BOX [--key ...]                frames, live keys, obsolete frames, file size\n"
    "--key gives the 32-byte key of an encrypted box as a JSON array of 32 integers 0..255.\n"
    "A box whose tail is torn or does not check out (or that needs --key) is left alone unless\n"
    "--recover is given, which cuts the bad part off as the program does when it starts.\n";

// Writes the UTF-8 bytes and a newline straight to the stream, whatever the locale.
void printLine(FILE *stream, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fputc('\n', stream);
}

// Returns kExitUsage so callers can return its result directly.
int usageError(const QString &message)
{
    printLine(stderr, u"store-tool: "_s + message);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

struct Arguments
{
    // Holds, in order: command, folder, box, then KEY and JSON_VALUE where the command takes them.
    QStringList positional;
    std::optional<QString> key;
    bool recover = false;
};

// Returns an error text, or an empty string when the arguments are well formed.
QString parseArguments(const QStringList &args, Arguments &out)
{
    // Flags may appear anywhere and a later --key replaces an earlier one. Anything unrecognised,
    // including an unknown "--x", counts as positional and so toward the argument count.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--key"_s) {
            if (i + 1 >= args.size())
                return u"--key needs a JSON array"_s;
            // The pre-increment consumes the following argument as the key, so it is not also
            // taken as positional.
            out.key = args.at(++i);
        } else if (a == u"--recover"_s) {
            out.recover = true;
        } else if (a.startsWith(u"--key="_s)) {
            // Six is the length of "--key=", so "--key=[1,2]" yields "[1,2]".
            out.key = a.mid(6);
        } else {
            out.positional.append(a);
        }
    }
    return {};
}

int run(const Arguments &args)
{
    const QString command = args.positional.value(0);
    // The counts include the command word: "put d b k" has 4 positionals against 5 expected and
    // reports "put takes 4 arguments".
    const qsizetype expected = command == u"put"_s ? 5 : command == u"delete"_s ? 4 : 3;
    if (command != u"dump"_s && command != u"put"_s && command != u"delete"_s && command != u"stat"_s)
        return usageError(command.isEmpty() ? u"no command given"_s : u"unknown command \"%1\""_s.arg(command));
    if (args.positional.size() != expected)
        return usageError(u"%1 takes %2 arguments"_s.arg(command).arg(expected - 1));

    const QString folder = args.positional.at(1);
    // The box name is lowered before every check below and before opening, so "Secure" is treated
    // as "secure".
    const QString boxName = args.positional.at(2).toLower(); // boxes are named in lower case
    // A mistyped folder or box must not turn into a new, empty one: only put creates a box, and
    // only in a folder that exists.
    if (!QFileInfo(folder).isDir()) {
        printLine(stderr, u"store-tool: no such folder: %1"_s.arg(folder));
        return kExitFailure;
    }
    Box::checkName(boxName);
    // Put is exempt because storing into a missing box in an existing folder is the one way to
    // create it.
    if (command != u"put"_s && !QFileInfo::exists(folder + u"/"_s + boxName + u".box"_s)) {
        printLine(stderr, u"store-tool: no such box: %1 in %2"_s.arg(boxName, folder));
        return kExitFailure;
    }
    // The program opens "secure" with its key and would cut a plain box of that name to nothing.
    if (boxName == u"secure"_s && !args.key) {
        printLine(stderr, u"store-tool: the box \"secure\" is encrypted: give its --key"_s);
        return kExitFailure;
    }

    std::optional<QByteArray> aesKey;
    if (args.key)
        aesKey = parseStoreKey(*args.key);
    // Parse the value before opening, so bad JSON leaves the box alone.
    const QVariant value = command == u"put"_s ? boxValueFromJson(args.positional.at(4)) : QVariant();

    // Without --recover, a box with a bad tail is refused rather than cut.
    const auto box = Box::open(folder, boxName, aesKey,
                               args.recover ? Box::Recovery::CutCorruptTail : Box::Recovery::Refuse);
    if (command == u"dump"_s) {
        QJsonObject object;
        // Integer keys become decimal text. String keys are inserted afterwards, so a string key
        // "7" overwrites the entry for integer key 7 in the output.
        for (quint32 key : box->intKeys())
            object.insert(QString::number(key), jsonFromBoxValue(box->get(key)));
        for (const QString &key : box->keys())
            object.insert(key, jsonFromBoxValue(box->get(key)));
        printLine(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } else if (command == u"put"_s) {
        // The key from the command line is always passed as a string, never as an integer key.
        box->put(args.positional.at(3), value);
    } else if (command == u"delete"_s) {
        box->remove(args.positional.at(3));
    } else {
        const BoxStats s = box->stats();
        const QJsonObject object{{u"frames"_s, s.frames},
                                 {u"live_keys"_s, s.liveKeys},
                                 {u"obsolete_frames"_s, s.obsoleteFrames},
                                 {u"file_size"_s, s.fileSize}};
        printLine(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    box->close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList raw = QCoreApplication::arguments();
    // Drops the program name so only real arguments are parsed.
    raw.removeFirst();
    Arguments args;
    const QString error = parseArguments(raw, args);
    // Malformed flags exit with code 2 before any folder or box is touched.
    if (!error.isEmpty())
        return usageError(error);
    // Errors thrown from run, including bad JSON or a bad key, end with exit code 1 and the
    // message on stderr.
    try {
        return run(args);
    } catch (const StoreError &e) {
        printLine(stderr, u"store-tool: "_s + e.message());
        return kExitFailure;
    } catch (const std::exception &e) {
        printLine(stderr, u"store-tool: "_s + QString::fromLocal8Bit(e.what()));
        return kExitFailure;
    }
}
