/*
 * Sets up the gear table and the default block, and computes the block's two checksums. FillGears
 * must run before FillIROMDefaults, which copies the first gear entry into both axes, leaves every
 * byte it does not set at zero (alp among them) and ends with the rule-A sum. Rule A covers only
 * the 144 bytes before ChkSum; rule B also counts next and ChkSum.
 */
#include "params/IROM.h"

#include <cstring>

void FillGears(Gears& g) {
    g[g66] = std::bit_cast<float>(0x38D32139u);
    g[g592] = std::bit_cast<float>(0x373CE421u);
    g[g14] = std::bit_cast<float>(0x39FD5A48u);
}

void FillIROMDefaults(TIROM& ee, const Gears& g) {
    std::memset(&ee, 0, sizeof ee);
    ee.next = 0;
    ee.Vers = IROMVersion;
    ee.serno = 0.0f;
    ee.range[0][0] = -5211;
    ee.range[0][1] = 5211;
    ee.range[1][0] = -130;
    ee.range[1][1] = 2345;
    for (int a = 0; a < 2; ++a) {
        ee.aofs[a] = 0;
        ee.gears[a] = g[g66];
        ee.tcm[a] = 250;
        ee.tcd[a] = 10;
        ee.scm[a] = 1000;
        ee.scd[a] = 10;
        ee.sofs[a] = 0.0f;
    }
    ee.Io = std::bit_cast<float>(0x3F19999Au);
    ee.sigma = std::bit_cast<float>(0x3E19999Au);
    ee.lowelev = std::bit_cast<float>(0x3E860A92u);
    ee.sunrange[0] = std::bit_cast<float>(0x3E99999Au);
    ee.sunrange[1] = std::bit_cast<float>(0x3F490FDBu);
    ee.sunfrac = std::bit_cast<float>(0x3F400000u);
    ee.sun2rad = std::bit_cast<float>(0x3D31C433u);
    ee.serpa = 0;
    ee.site[0] = std::bit_cast<float>(0x3F531202u);
    ee.site[1] = std::bit_cast<float>(0x3E1C0629u);
    ee.site[2] = std::bit_cast<float>(0x43D20000u);
    ee.tbits = 0;
    ee.ChkSum = 0;
    ee.ChkSum = static_cast<int32_t>(ChkSumRuleA(ee));
}

uint32_t ChkSumRuleA(const TIROM& ee) {
    uint8_t bytes[IROMSize];
    std::memcpy(bytes, &ee, sizeof bytes);
    uint16_t sum = 0;
    // The words are little-endian, with bytes[i] as the low byte, and the sum wraps at 65536: a
    // sum of 0 yields 65536 and a sum of 1 yields 65535.
    for (int i = 0; i < 144; i += 2) sum = static_cast<uint16_t>(sum + (bytes[i] | (bytes[i + 1] << 8)));
    return 65536u - sum;
}

void ApplyChkSumRuleB(TIROM& ee) {
    ee.next = 0;
    uint32_t words[37];
    std::memcpy(words, &ee, sizeof words);
    uint32_t sum = 0;
    // The 36 words before ChkSum are summed modulo 2^32; a sum of 5 gives a ChkSum of -5.
    for (int i = 0; i < 36; ++i) sum += words[i];
    ee.ChkSum = static_cast<int32_t>(0u - sum);
}
