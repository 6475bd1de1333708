#pragma once
// The tracker's parameter block: 148 bytes, the same on the wire, in the
// settings store and in the editor. Little-endian hosts only (x86, ARM).

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the block is kept in its wire form");

enum EGear : uint8_t { g66, g592, g14 };
using Gears = float[3];

struct TIROM {
    uint32_t next;         // link field, always 0 here; 4 bytes on every host
    uint32_t Vers;         // layout version, 0x101
    float serno;           // serial number of the tracker
    int32_t aofs[2];       // axis offsets, counts
    int32_t range[2][2];   // travel range, counts: [axis][low, high]
    float gears[2];        // gear scale factors
    int32_t tcm[2];        // target control multiplier
    int32_t tcd[2];        // target control divisor
    int32_t scm[2];        // speed control multiplier
    int32_t scd[2];        // speed control divisor
    float sofs[2];         // sun-sensor offsets, radians
    float Io;
    float sigma;
    float lowelev;         // radians
    float sunrange[2];
    float sunfrac;
    float sun2rad;
    uint32_t serpa;        // serial-line parameter word, written as 0
    float alp[3];          // alignment zt, az, ap, radians
    float site[3];         // latitude, longitude (radians), elevation (metres)
    uint32_t tbits;        // 32 option bits
    int32_t ChkSum;
};
using PIROM = TIROM*;

static_assert(sizeof(TIROM) == 148);
static_assert(offsetof(TIROM, Vers) == 4 && offsetof(TIROM, serno) == 8 && offsetof(TIROM, aofs) == 12);
static_assert(offsetof(TIROM, range) == 20 && offsetof(TIROM, gears) == 36 && offsetof(TIROM, tcm) == 44);
static_assert(offsetof(TIROM, tcd) == 52 && offsetof(TIROM, scm) == 60 && offsetof(TIROM, scd) == 68);
static_assert(offsetof(TIROM, sofs) == 76 && offsetof(TIROM, Io) == 84 && offsetof(TIROM, sigma) == 88);
static_assert(offsetof(TIROM, lowelev) == 92 && offsetof(TIROM, sunrange) == 96);
static_assert(offsetof(TIROM, sunfrac) == 104 && offsetof(TIROM, sun2rad) == 108);
static_assert(offsetof(TIROM, serpa) == 112 && offsetof(TIROM, alp) == 116 && offsetof(TIROM, site) == 128);
static_assert(offsetof(TIROM, tbits) == 140 && offsetof(TIROM, ChkSum) == 144);

constexpr uint32_t IROMVersion = 0x101;
constexpr int IROMSize = sizeof(TIROM);

// The gear scale factors, by their exact bit patterns.
void FillGears(Gears& g);
// The default block with its rule-A checksum.
void FillIROMDefaults(TIROM& ee, const Gears& g);
// Rule A: 65536 minus the 16-bit sum of the 72 words before ChkSum (1 .. 65536).
uint32_t ChkSumRuleA(const TIROM& ee);
// Rule B, the editor's check: clears next and sets ChkSum so that the 37 words add up to 0.
void ApplyChkSumRuleB(TIROM& ee);
