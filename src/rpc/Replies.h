#pragma once
// The results of each procedure's reply: how many bytes they take and how they
// are read. Pure code over the bytes that arrived, so it can be checked alone.
//
// Every reader takes the results as they arrived (the bytes after the 20-byte
// reply header, without the checksum byte) and reads nothing when there are fewer
// than the procedure needs: its out-values then stay as they were. Longer
// results are fine; the rest is not looked at.

#include "rpc/RPC.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace Replies {

using Bytes = std::span<const uint8_t>;

// Bytes of results that a reply to `proc` must carry at least (a text result: its length word).
uint32_t ResultBytes(ERPCt proc);
// Bytes of results that these results must hold to be whole: the fixed part and, for a
// text, as many bytes as its length word counts (GetLog: a count above 200 counts as 0).
uint32_t NeededBytes(ERPCt proc, Bytes r);

// The byte count (header, results, checksum byte) of a reply to `proc` that carries just its
// results; 0 for a procedure whose results end in a text of any length.
uint32_t ExactCount(ERPCt proc);

// The byte count of the longest reply to `proc` a controller may send: its results with a text
// as long as the reader takes (GetLog: 200 bytes; WhoAmI: what the packet holds).
uint32_t LongestCount(ERPCt proc);

// The results of a received packet (byte count including the checksum byte).
Bytes ResultsOf(const TPack& p);

// The exchange's verdict on a packet received for a call of `proc`: a good frame without
// the whole header, or whose results are not whole, is bcerror; everything else keeps the
// link's verdict (p.st).
EStatus Verdict(ERPCt proc, const TPack& p);

// The reply header of a packet from a tracker that echoes transaction ids (and so fills its
// header in): ok when it is a reply that was accepted and carried out (as far as the packet
// reaches; Verdict judges its length); else cmderror, or verserror for a version the tracker
// does not serve, and in `why` what the header says.
EStatus HeaderVerdict(const TPack& p, QString& why);

// A text of `count` bytes at offset `at` of the results, cut at a zero byte and at the end of
// what arrived, one character per byte.
QString Text(Bytes r, size_t at, uint32_t count);

bool WhoAmI(Bytes r, uint32_t& v, QString& s);
bool GetROMP(Bytes r, TIROM& irom, uint32_t& romstatus);
// The one-word results: ROMPrw, SetMode, SetPos, GetMem, ChkAxis (and FindZero as signed).
bool Word(Bytes r, uint32_t& w);
bool GetDateTime(Bytes r, TRTC& dati);
bool GetMode(Bytes r, Emode& mode, Esubm& subm);
bool GetPos(Bytes r, Emode& mode, Esubm& subm, Single4& trg, Single4& pos, Int4& raw, uint32_t& flg);
bool GetSun(Bytes r, std::array<float, 4>& q);
bool SetMem(Bytes r, uint32_t& adr, int32_t& n, int32_t& bytes);
bool FindZero(Bytes r, int32_t& ercode);
// A length above 200 counts as 0.
bool GetLog(Bytes r, QString& s);
bool GetADC(Bytes r, std::array<float, 8>& sigs);
bool SetLogMode(Bytes r, TRemoteLevel& logwas);

} // namespace Replies
