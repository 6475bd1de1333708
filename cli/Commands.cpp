#include "Commands.h"

#include "CliOutput.h"
#include "CommandTable.h"
#include "common/Util.h"
#include "params/IROM.h"
#include "readouts/MemText.h"
#include "readouts/ModeTexts.h"
#include "readouts/RtcText.h"
#include "rpc/RPC.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <cmath>
#include <memory>

using namespace CliOutput;

namespace {
void expectCount(const QStringList& args, int n) {
    if (args.size() != n) throw UsageError("wrong number of arguments");
}
int32_t int32Arg(const QString& s) {
    uint32_t bits = 0;
    if (!TUtil::ParseInt32(s, bits)) throw UsageError("not a 32-bit number: " + s.toStdString());
    return static_cast<int32_t>(bits);
}
uint32_t choice(const QString& s, const QStringList& names) {
    const qsizetype i = names.indexOf(s);
    if (i < 0) throw UsageError("expected one of " + names.join(u'|').toStdString());
    return static_cast<uint32_t>(i);
}
uint32_t rangeArg(const QString& s, int low, int high) {
    const int32_t v = int32Arg(s);
    if (v < low || v > high) throw UsageError("out of range: " + s.toStdString());
    return static_cast<uint32_t>(v);
}
// Degrees as typed; within the widest travel range any block can have.
float degreesArg(const QString& s, int axis) {
    bool okNum = false;
    const double d = QLocale::c().toDouble(s, &okNum);
    // "nan", "inf" and values beyond a float would reach the tracker as a position.
    if (!okNum || !std::isfinite(static_cast<float>(d * DEG2RAD)))
        throw UsageError("not a number of degrees: " + s.toStdString());
    if (const QString fault = TargetFault(axis, d, WidestAxisRange(axis)); !fault.isEmpty())
        throw Refused(fault.toStdString());
    return static_cast<float>(d);
}
} // namespace

RemoteCommand ParseRemoteCommand(const QString& name, const QStringList& a, TUtil& util, BlockCheck* blockCheck) {
    if (!IsRemoteCommand(name.toStdString())) return {};
    if (name == "whoami") {
        expectCount(a, 0);
        return [](TRemote& r, QJsonObject& o) {
            uint32_t v = 0;
            QString s;
            const EStatus st = r.WhoAmI(v, s);
            o = {{"v", qint64(v)}, {"s", s}};
            return st;
        };
    }
    if (name == "get-rom") {
        QString out;
        if (a.size() == 2 && a[0] == "--out") out = a[1];
        else expectCount(a, 0);
        return [out](TRemote& r, QJsonObject& o) {
            TIROM b{};
            uint32_t romstatus = 0;
            const EStatus st = r.GetROMP(b, romstatus);
            o = {{"irom", hex(&b, IROMSize)}, {"romstatus", qint64(romstatus)}};
            if (!out.isEmpty()) {
                QFile f(out);
                if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(&b), IROMSize) != IROMSize)
                    throw std::runtime_error("cannot write " + out.toStdString());
            }
            return st;
        };
    }
    if (name == "put-rom") {
        expectCount(a, 1);
        // A pipe is never opened: opening it waits for a writer.
        if (const QFileInfo info(a[0]); info.exists() && !info.isFile())
            throw UsageError(a[0].toStdString() + ": not a regular file");
        QFile f(a[0]);
        if (!f.open(QIODevice::ReadOnly)) throw UsageError("cannot read " + a[0].toStdString());
        // One byte more than a block tells a long file; a device file is never read to its end.
        const QByteArray bytes = f.read(IROMSize + 1);
        if (bytes.size() != IROMSize) throw UsageError("the file must hold exactly 148 bytes");
        auto block = std::make_shared<TIROM>();
        std::memcpy(block.get(), bytes.constData(), size_t(bytes.size()));
        return [block](TRemote& r, QJsonObject&) { return r.SetROMP(*block); };
    }
    if (name == "flash") {
        if (a.size() == 2 && a[1] != "--yes")
            throw UsageError("unknown flash argument " + a[1].toStdString());
        if (a.size() != 2) expectCount(a, 1);
        const uint32_t op = choice(a[0], {"read", "write", "erase"});
        // An erase cannot be undone: it is done only when the command line says so.
        if (op == 2 && a.size() != 2)
            throw UsageError(
                "flash erase clears the tracker's flash copy of its parameter block and cannot be "
                "undone; add --yes to erase it");
        return [op](TRemote& r, QJsonObject& o) {
            uint32_t error = 0;
            const EStatus st = r.ROMPrw(op, error);
            o = {{"error", qint64(error)}};
            return st;
        };
    }
    if (name == "get-time") {
        expectCount(a, 0);
        return [](TRemote& r, QJsonObject& o) {
            TRTC t{};
            const EStatus st = r.GetDateTime(t);
            o = {{"dati", dati(t)}};
            return st;
        };
    }
    if (name == "set-time") {
        TRTC t{};
        if (a.size() == 1 && a[0] == "now") {
            util.Jetzt(t);
        } else {
            expectCount(a, 7);
            // The fields of "Time & Date", in the same order, with their limits.
            const std::array<QString, 7> texts{a[0], a[1], a[2], a[3], a[4], a[5], a[6]};
            if (const QString fault = RtcCheckTexts(texts, t); !fault.isEmpty()) throw Refused(fault.toStdString());
        }
        return [t](TRemote& r, QJsonObject& o) {
            o = {{"dati", dati(t)}};
            return r.SetDateTime(t);
        };
    }
    if (name == "get-mode") {
        expectCount(a, 0);
        return [](TRemote& r, QJsonObject& o) {
            Emode m{};
            Esubm s{};
            const EStatus st = r.GetMode(m, s);
            o = {{"mode", int(m)}, {"subm", int(s)}};
            return st;
        };
    }
    if (name == "set-mode") {
        expectCount(a, 1);
        const uint32_t mode = rangeArg(a[0], 0, 4);
        return [mode](TRemote& r, QJsonObject& o) {
            uint32_t err = 0;
            const EStatus st = r.SetMode(mode, err);
            o = {{"err", qint64(err)}};
            return st;
        };
    }
    if (name == "set-pos") {
        QStringList rest = a;
        const bool astro = !rest.isEmpty() && rest.first() == "--astro";
        if (astro) rest.removeFirst();
        expectCount(rest, 2);
        // Degrees as typed; what is sent follows from the stored block's travel ranges, as in
        // "Positions and Modes" with the editor's current block.
        const std::array<float, 2> typed{degreesArg(rest[0], 0), degreesArg(rest[1], 1)};
        auto sent = std::make_shared<std::array<float, 2>>(std::array{DegToRad(typed[0]), DegToRad(typed[1])});
        if (blockCheck) {
            *blockCheck = [typed, sent](const TIROM& block) {
                for (int axis = 0; axis < 2; ++axis) {
                    const AxisRange range = AxisRangeDeg(block, axis);
                    if (const QString fault = TargetFault(axis, typed[axis], range); !fault.isEmpty())
                        throw Refused((fault + QStringLiteral(" of the stored parameter block")).toStdString());
                    (*sent)[axis] = DegToRad(ShownTarget(typed[axis], range));
                }
            };
        }
        return [astro, sent](TRemote& r, QJsonObject& o) {
            uint32_t err = 0;
            const EStatus st = r.SetPos(astro ? ASTRO : TRACKER, (*sent)[0], (*sent)[1], err);
            o = {{"err", qint64(err)}};
            return st;
        };
    }
    if (name == "get-pos") {
        expectCount(a, 0);
        return [](TRemote& r, QJsonObject& o) {
            Emode m{};
            Esubm s{};
            Single4 trg{}, pos{};
            Int4 raw{};
            uint32_t flg = 0;
            const EStatus st = r.GetPos(m, s, trg, pos, raw, flg);
            o = {{"mode", int(m)}, {"subm", int(s)}, {"trg", floats(trg, 4)}, {"pos", floats(pos, 4)},
                 {"raw", QJsonArray{raw[0], raw[1], raw[2], raw[3]}}, {"flg", qint64(flg)}};
            return st;
        };
    }
    if (name == "get-sun") {
        expectCount(a, 0);
        return [](TRemote& r, QJsonObject& o) {
            std::array<float, 4> q{};
            const EStatus st = r.GetSun(q);
            o = {{"q", floats(q.data(), 4)}};
            return st;
        };
    }
    if (name == "get-mem") {
        expectCount(a, 2);
        const auto adr = static_cast<uint32_t>(int32Arg(a[0]));
        const auto size = static_cast<uint32_t>(int32Arg(a[1]));
        if (size != 1 && size != 2 && size != 4) throw UsageError("SIZE is 1, 2 or 4");
        return [adr, size](TRemote& r, QJsonObject& o) {
            uint32_t bytes = 0;
            const EStatus st = r.GetMem(adr, size, bytes);
            o = {{"bytes", qint64(bytes)}};
            return st;
        };
    }
    if (name == "set-mem") {
        expectCount(a, 3);
        const auto adr0 = static_cast<uint32_t>(int32Arg(a[0]));
        const int32_t code0 = int32Arg(a[1]), value0 = int32Arg(a[2]);
        if (const QString fault = WriteAddressFault(adr0); !fault.isEmpty()) throw Refused(fault.toStdString());
        return [adr0, code0, value0](TRemote& r, QJsonObject& o) {
            uint32_t adr = adr0;
            int32_t n = code0, bytes = value0;
            const EStatus st = r.SetMem(adr, n, bytes);
            o = {{"adr", qint64(adr)}, {"n", n}, {"bytes", bytes}};
            return st;
        };
    }
    if (name == "find-zero") {
        expectCount(a, 1);
        const int32_t code = int32Arg(a[0]);
        // As "Go" in "Positions and Modes": a search must be chosen.
        if (code == 0) throw Refused("CODE 0 selects no zero search");
        return [code](TRemote& r, QJsonObject& o) {
            int32_t ercode = 0;
            const EStatus st = r.FindZero(code, ercode);
            o = {{"ercode", ercode}};
            return st;
        };
    }
    if (name == "chk-axis") {
        expectCount(a, 0);
        return [](TRemote& r, QJsonObject& o) {
            uint32_t s = 0;
            const EStatus st = r.ChkAxis(s);
            o = {{"axisstatus", qint64(s)}};
            return st;
        };
    }
    if (name == "get-log") {
        expectCount(a, 1);
        const int32_t n = int32Arg(a[0]);
        if (n < -1) throw UsageError("N is -1 or more");
        return [n](TRemote& r, QJsonObject& o) {
            QString s;
            const EStatus st = r.GetLog(n, s);
            o = {{"s", s}};
            return st;
        };
    }
    if (name == "run-motors") {
        expectCount(a, 3);
        // The drive values of "Run" in "Positions and Modes", sent multiplied as there.
        const int32_t flag = int32Arg(a[0]), pa = int32Arg(a[1]), sa = int32Arg(a[2]);
        if (flag != 0 && flag != 1) throw Refused("FLAG " + std::to_string(flag) + " is neither 0 (stop) nor 1 (run)");
        for (const auto& [axis, v] : {std::pair{"PA", pa}, std::pair{"SA", sa}})
            if (const QString fault = MotorDriveFault(QString::fromLatin1(axis), v); !fault.isEmpty())
                throw Refused(fault.toStdString());
        return [flag, pa, sa](TRemote& r, QJsonObject&) {
            return r.RunMotors(flag, pa * MotorDriveScale, sa * MotorDriveScale);
        };
    }
    if (name == "get-adc") {
        expectCount(a, 1);
        const auto mode = static_cast<ESig>(choice(a[0], {"raw", "volts", "physical"}));
        return [mode](TRemote& r, QJsonObject& o) {
            std::array<float, 8> sigs{};
            const EStatus st = r.GetADC(mode, sigs);
            o = {{"sigs", floats(sigs.data(), 8)}};
            return st;
        };
    }
    if (name == "set-log-level") {
        expectCount(a, 1);
        const auto level = static_cast<TRemoteLevel>(choice(a[0], {"0", "1", "2"}));
        return [level](TRemote& r, QJsonObject& o) {
            TRemoteLevel was{};
            const EStatus st = r.SetLogMode(level, was);
            o = {{"logwas", int(was)}};
            return st;
        };
    }
    return {};
}

MonitorOptions ParseMonitorArgs(const QStringList& args) {
    MonitorOptions o;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--record") {
            o.record = true;
        } else if (args[i] == "--no-reconnect") {
            o.reconnect = false;
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            bool okNum = false;
            const qlonglong n = args[++i].toLongLong(&okNum);
            if (!okNum || n < 0 || n > MonitorOptions::MaxSeconds)
                throw UsageError("--seconds takes a whole number from 0 to " +
                                 std::to_string(MonitorOptions::MaxSeconds));
            o.seconds = static_cast<int>(n);
        } else {
            throw UsageError("unknown monitor argument " + args[i].toStdString());
        }
    }
    return o;
}
