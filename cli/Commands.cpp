/*
 * Turns one typed remote command and its words into a RemoteCommand whose run function holds only
 * checked values, so nothing reaches a tracker until every argument has passed. ParseRemoteCommand
 * picks a branch by name and reads the arguments through the small parsers above it. Any fault
 * throws UsageError, or its one-line form from Refused. The checked values are captured by value
 * into a lambda that later calls the matching Cmd function with whatever TRemote and clock it is
 * given. Checks that need the stored parameter block are handed out through BlockCheck, and
 * set-pos shares its sent positions with that check.
 */
#include "Commands.h"

#include "CommandTable.h"
#include "commands/RemoteCommands.h"
#include "common/Util.h"
#include "params/IROM.h"
#include "readouts/MemText.h"
#include "readouts/ModeTexts.h"
#include "readouts/RtcText.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {
// Throws when the count differs, saying whether words are missing or surplus; e.g. two words where
// none are expected gives "NAME: too many arguments".
void expectCount(const QString& name, const QStringList& args, int n) {
    if (args.size() != n)
        throw UsageError(name.toStdString() + ": " +
                         (args.size() < n ? "missing arguments" : "too many arguments"));
}
// TUtil::ParseInt32 fills an unsigned 32-bit pattern, which is reinterpreted as signed, so a
// pattern with the top bit set comes back negative.
int32_t int32Arg(const QString& s, const char* what) {
    uint32_t bits = 0;
    if (!TUtil::ParseInt32(s, bits))
        throw UsageError(std::string(what) + " is not a 32-bit number: " + s.toStdString());
    return static_cast<int32_t>(bits);
}
// Answers the position of s in names, so the list order is the value the caller receives: in
// {"read", "write", "erase"}, "erase" gives 2. Matching is exact and case-sensitive.
uint32_t choice(const QString& s, const QStringList& names, const char* what) {
    const qsizetype i = names.indexOf(s);
    if (i < 0) throw UsageError(std::string(what) + " is one of " + names.join(u'|').toStdString());
    return static_cast<uint32_t>(i);
}
// Degrees as typed; the travel range is the stored block's (see set-pos).
double degreesArg(const QString& s, int axis) {
    // Parsed with the C locale, so the decimal point is '.' whatever the PC's locale.
    bool okNum = false;
    const double d = QLocale::c().toDouble(s, &okNum);
    // "nan", "inf" and values beyond a float would reach the tracker as a position.
    if (!okNum || !std::isfinite(static_cast<float>(d * DEG2RAD)))
        throw UsageError(std::string(axis == 0 ? "PA" : "SA") +
                         " is not a number of degrees: " + s.toStdString());
    return d;
}
// A mode by number or by name, as the items of "Positions and Modes" name them.
uint32_t modeArg(const QString& s) {
    // Each index is tried both as its decimal text and as its item name, case-insensitively, so
    // "2" and the third item's name in any case both give 2; the first match wins.
    for (int i = 0; i < ModeItems.size(); ++i)
        if (s == QString::number(i) || s.compare(ModeItems[i], Qt::CaseInsensitive) == 0) return uint32_t(i);
    throw UsageError("MODE is 0 .. 4 or one of " + ModeItems.join(u'|').toStdString());
}
} // namespace

// Anything toInt cannot read, or anything outside low..high inclusive, is refused in one line that
// names the option and both limits.
int WholeArg(const QString& option, const QString& text, int low, int high) {
    bool okNum = false;
    const int v = text.toInt(&okNum);
    if (!okNum || v < low || v > high)
        throw Refused(QStringLiteral("%1 takes a whole number from %2 to %3")
                          .arg(option)
                          .arg(low)
                          .arg(high)
                          .toStdString());
    return v;
}

uint32_t ParseAddressArg(const QString& s, const char* what) {
    const bool hex = s.startsWith(u'$') || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QStringView digits = QStringView(s).mid(hex ? (s.startsWith(u'$') ? 1 : 2) : 0);
    uint64_t v = 0;
    // An empty digit string, such as "$" alone or "0x", is unreadable.
    bool readable = !digits.isEmpty();
    for (const QChar c : digits) {
        const char16_t u = c.toUpper().unicode();
        // d is the digit's value, or -1 for a character the base does not allow.
        const int d = u >= u'0' && u <= u'9' ? u - u'0' : hex && u >= u'A' && u <= u'F' ? u - u'A' + 10 : -1;
        // v is at most 0xFFFFFFFF before this step, so v * 16 + 15 still fits in 64 bits and the
        // test below catches the overflow. E.g. "0x1F" gives 1 * 16 + 15 = 31, while nine F digits
        // stop the loop at the ninth.
        v = v * (hex ? 16 : 10) + uint64_t(d < 0 ? 0 : d);
        if (d < 0 || v > 0xFFFFFFFFull) {
            readable = false;
            break;
        }
    }
    if (!readable)
        throw UsageError(std::string(what) +
                         " is a 32-bit address, decimal or hexadecimal after 0x or $: " + s.toStdString());
    return static_cast<uint32_t>(v);
}

// For names IsRemoteCommand does not know, returns a default RemoteCommand, which tests false.
// Every check happens here at parse time, and each lambda captures only values, so one parsed
// command can run on several trackers.
RemoteCommand ParseRemoteCommand(const QString& name, const QStringList& a, const RemoteOptions& options,
                                 BlockCheck* blockCheck) {
    if (!IsRemoteCommand(name.toStdString())) return {};
    const ResultForm form = options.form;
    RemoteCommand c;
    c.name = name;
    if (name == "whoami") {
        expectCount(name, a, 0);
        c.run = [form](TRemote& r, const IClock&) { return Cmd::WhoAmI(r, form); };
    } else if (name == "get-rom") {
        QString out;
        // --out FILE must be the first word and must stand alone; any other first word is refused.
        if (!a.isEmpty() && a[0] == "--out") {
            if (a.size() < 2 || a[1].isEmpty()) throw UsageError("get-rom: --out needs a FILE");
            out = a[1];
            // Reached only with at least two words, so it refuses a third.
            expectCount(name, a, 2);
        } else if (!a.isEmpty()) {
            throw UsageError("get-rom: unknown argument " + a[0].toStdString());
        }
        // Marks the one command whose run writes a named file, which several trackers would share.
        c.writesFile = !out.isEmpty();
        c.run = [form, out](TRemote& r, const IClock&) { return Cmd::GetRom(r, form, out); };
    } else if (name == "put-rom") {
        if (a.isEmpty()) throw UsageError("put-rom: missing FILE");
        expectCount(name, a, 1);
        // A pipe is never opened: opening it waits for a writer.
        if (const QFileInfo info(a[0]); info.exists() && !info.isFile())
            throw Refused(a[0].toStdString() + ": not a regular file");
        QFile f(a[0]);
        if (!f.open(QIODevice::ReadOnly)) throw Refused("cannot read " + a[0].toStdString());
        // One byte more than a block tells a long file; a device file is never read to its end.
        const QByteArray bytes = f.read(IROMSize + 1);
        // A short file reports its size, a long one only "more", since at most one extra byte was
        // read.
        if (bytes.size() != IROMSize)
            throw Refused(a[0].toStdString() + ": the file must hold exactly 148 bytes, not " +
                          (bytes.size() > IROMSize ? "more" : std::to_string(bytes.size())));
        // The block is held by a shared_ptr, so every copy of run uses the same bytes. memcpy
        // copies exactly IROMSize bytes into it, the size checked just above.
        auto block = std::make_shared<TIROM>();
        std::memcpy(block.get(), bytes.constData(), size_t(bytes.size()));
        c.run = [block](TRemote& r, const IClock&) { return Cmd::PutRom(r, *block); };
    } else if (name == "flash") {
        if (a.isEmpty()) throw UsageError("flash: missing read|write|erase");
        if (a.size() > 1) throw UsageError("flash: unknown argument " + a[1].toStdString());
        // choice maps read, write and erase to 0, 1 and 2, the op handed to Cmd::Flash.
        const uint32_t op = choice(a[0], {"read", "write", "erase"}, "flash's operation");
        // An erase cannot be undone: it is done only when the command line says so.
        if (op == 2 && !options.yes)
            throw Refused("flash erase clears the tracker's flash copy of its parameter block and cannot be "
                          "undone; add --yes to erase it");
        c.run = [form, op](TRemote& r, const IClock&) { return Cmd::Flash(r, form, op); };
    } else if (name == "get-time") {
        expectCount(name, a, 0);
        c.run = [form](TRemote& r, const IClock& clock) { return Cmd::GetTime(r, form, clock); };
    } else if (name == "set-time") {
        if (!a.isEmpty() && a[0] == "now") {
            // The PC's time when the call goes out: on a park, each tracker's own turn.
            std::optional<int> ifOffBy;
            // After now, the only extra words allowed are exactly "--if-off-by SECONDS", with
            // SECONDS from 0 up to the largest int. Without them ifOffBy stays empty.
            if (a.size() == 3 && a[1] == "--if-off-by")
                ifOffBy = WholeArg(QStringLiteral("--if-off-by"), a[2], 0, std::numeric_limits<int>::max());
            else if (a.size() != 1)
                throw UsageError(
                    "set-time: now [--if-off-by SECONDS], or the seven fields YY MM DD HO MI SE DW");
            c.run = [form, ifOffBy](TRemote& r, const IClock& clock) {
                return Cmd::SetTimeNow(r, form, clock, ifOffBy);
            };
        } else {
            if (a.size() != 7) throw UsageError("set-time: now, or the seven fields YY MM DD HO MI SE DW");
            // The fields of "Time & Date", in the same order, with their limits.
            TRTC t{};
            const std::array<QString, 7> texts{a[0], a[1], a[2], a[3], a[4], a[5], a[6]};
            // RtcCheckTexts fills t and answers an empty text when all seven fields pass; any
            // fault refuses the command before it is built.
            if (const QString fault = RtcCheckTexts(texts, t); !fault.isEmpty())
                throw Refused(fault.toStdString());
            c.run = [form, t](TRemote& r, const IClock&) { return Cmd::SetTime(r, form, t); };
        }
    } else if (name == "get-mode") {
        expectCount(name, a, 0);
        c.run = [form](TRemote& r, const IClock&) { return Cmd::GetMode(r, form); };
    } else if (name == "set-mode") {
        if (a.isEmpty()) throw UsageError("set-mode: missing MODE");
        expectCount(name, a, 1);
        const uint32_t mode = modeArg(a[0]);
        c.run = [form, mode](TRemote& r, const IClock&) { return Cmd::SetMode(r, form, mode); };
    } else if (name == "set-pos") {
        QStringList rest = a;
        // --astro counts only as the first word; it picks ASTRO instead of TRACKER for
        // Cmd::SetPos.
        const bool astro = !rest.isEmpty() && rest.first() == "--astro";
        if (astro) rest.removeFirst();
        if (rest.size() != 2) throw UsageError("set-pos: needs PA and SA in degrees");
        // Degrees as typed; what is sent follows from the stored block's travel ranges, as in
        // "Positions and Modes" with the editor's current block.
        const std::array<double, 2> typed{degreesArg(rest[0], 0), degreesArg(rest[1], 1)};
        // sent starts as the typed degrees narrowed to float and is shared through a shared_ptr.
        // The block check below can therefore replace the values after parsing, and the run
        // lambda, holding the same pointer, sends what the check settled. Without a blockCheck the
        // typed values are sent unchanged.
        auto sent = std::make_shared<std::array<float, 2>>(
            std::array<float, 2>{static_cast<float>(typed[0]), static_cast<float>(typed[1])});
        if (blockCheck) {
            *blockCheck = [typed, sent](const TIROM& block) {
                // Axis 0 is PA and axis 1 is SA, each checked against its range in the stored
                // block; the first fault throws.
                for (int axis = 0; axis < 2; ++axis) {
                    const AxisRange range = AxisRangeDeg(block, axis);
                    if (const QString fault = TargetFault(axis, typed[axis], range); !fault.isEmpty())
                        throw Refused(
                            (fault + QStringLiteral(" of the stored parameter block")).toStdString());
                    (*sent)[axis] = ShownTarget(static_cast<float>(typed[axis]), range);
                }
            };
        }
        c.run = [form, astro, sent](TRemote& r, const IClock&) {
            return Cmd::SetPos(r, form, astro ? ASTRO : TRACKER, (*sent)[0], (*sent)[1]);
        };
    } else if (name == "get-pos") {
        expectCount(name, a, 0);
        c.run = [form](TRemote& r, const IClock&) { return Cmd::GetPos(r, form); };
    } else if (name == "get-sun") {
        expectCount(name, a, 0);
        c.run = [form](TRemote& r, const IClock&) { return Cmd::GetSun(r, form); };
    } else if (name == "get-mem") {
        if (a.size() != 2) throw UsageError("get-mem: needs ADDR and SIZE");
        const uint32_t adr = ParseAddressArg(a[0]);
        const uint32_t size = static_cast<uint32_t>(int32Arg(a[1], "SIZE"));
        // SIZE goes through int32Arg, so a negative number becomes a large unsigned value and is
        // refused here as well.
        if (size != 1 && size != 2 && size != 4) throw UsageError("SIZE is 1, 2 or 4");
        c.run = [form, adr, size](TRemote& r, const IClock&) { return Cmd::GetMem(r, form, adr, size); };
    } else if (name == "set-mem") {
        if (a.size() != 3) throw UsageError("set-mem: needs ADDR, CODE and VALUE");
        const uint32_t adr = ParseAddressArg(a[0]);
        const int32_t code = int32Arg(a[1], "CODE"), value = int32Arg(a[2], "VALUE");
        // Only the address is checked, by WriteAddressFault; CODE and VALUE pass as any 32-bit
        // numbers.
        if (const QString fault = WriteAddressFault(adr); !fault.isEmpty())
            throw Refused(fault.toStdString());
        c.run = [form, adr, code, value](TRemote& r, const IClock&) {
            return Cmd::SetMem(r, form, adr, code, value);
        };
    } else if (name == "find-zero") {
        if (a.isEmpty()) throw UsageError("find-zero: missing CODE");
        expectCount(name, a, 1);
        const int32_t code = int32Arg(a[0], "CODE");
        // As "Go" in "Positions and Modes": a search must be chosen.
        if (code == 0) throw Refused("CODE 0 selects no zero search");
        c.run = [form, code](TRemote& r, const IClock&) { return Cmd::FindZero(r, form, code); };
    } else if (name == "chk-axis") {
        expectCount(name, a, 0);
        c.run = [form](TRemote& r, const IClock&) { return Cmd::ChkAxis(r, form); };
    } else if (name == "get-log") {
        if (a.isEmpty()) throw UsageError("get-log: missing N");
        expectCount(name, a, 1);
        // N counts from 0; -1 is the only negative allowed, and because it clears the log it also
        // needs --yes.
        const int32_t n = int32Arg(a[0], "N");
        if (n < -1) throw UsageError("N is -1 or more");
        // Clearing cannot be undone: done only when the command line says so.
        if (n == -1 && !options.yes)
            throw Refused(
                "get-log -1 clears the tracker's message log and cannot be undone; add --yes to clear it");
        c.run = [form, n](TRemote& r, const IClock&) { return Cmd::GetLog(r, form, n); };
    } else if (name == "run-motors") {
        if (a.size() != 3) throw UsageError("run-motors: needs FLAG, PA and SA");
        // The drive values of "Run" in "Positions and Modes", sent multiplied as there.
        const int32_t flag = int32Arg(a[0], "FLAG"), pa = int32Arg(a[1], "PA"), sa = int32Arg(a[2], "SA");
        if (flag != 0 && flag != 1)
            throw Refused("FLAG " + std::to_string(flag) + " is neither 0 (stop) nor 1 (run)");
        // Each drive value is checked in its typed units; it is multiplied by MotorDriveScale only
        // inside run.
        for (const auto& [axis, v] : {std::pair{"PA", pa}, std::pair{"SA", sa}})
            if (const QString fault = MotorDriveFault(QString::fromLatin1(axis), v); !fault.isEmpty())
                throw Refused(fault.toStdString());
        // No ResultForm is captured, since Cmd::RunMotors is called without one.
        c.run = [flag, pa, sa](TRemote& r, const IClock&) {
            return Cmd::RunMotors(r, flag, pa * MotorDriveScale, sa * MotorDriveScale);
        };
    } else if (name == "get-adc") {
        if (a.isEmpty()) throw UsageError("get-adc: missing raw|volts|physical");
        expectCount(name, a, 1);
        // The index of raw, volts and physical is cast to ESig, so the list order must follow that
        // enum.
        const auto mode = static_cast<ESig>(choice(a[0], {"raw", "volts", "physical"}, "the conversion"));
        c.run = [form, mode](TRemote& r, const IClock&) { return Cmd::GetAdc(r, form, mode); };
    } else if (name == "set-log-level") {
        if (a.isEmpty()) throw UsageError("set-log-level: missing LEVEL");
        expectCount(name, a, 1);
        // "0", "1" and "2" each map to their own number through their index in the list.
        const auto level = static_cast<TRemoteLevel>(choice(a[0], {"0", "1", "2"}, "LEVEL"));
        c.run = [form, level](TRemote& r, const IClock&) { return Cmd::SetLogLevel(r, form, level); };
    }
    return c;
}
