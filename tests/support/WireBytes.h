#pragma once
// 32-bit words in the little-endian order in which call arguments and results travel.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <initializer_list>

inline QByteArray le32(uint32_t v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray words(std::initializer_list<uint32_t> ws) {
    QByteArray b;
    for (uint32_t w : ws)
        b += le32(w);
    return b;
}
