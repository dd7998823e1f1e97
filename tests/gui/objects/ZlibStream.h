#pragma once
// One zlib stream of bytes, for building cache lines by hand.

#include <QByteArray>

#include <zlib.h>

namespace tvtest {

inline QByteArray ZlibCompress(const QByteArray& bytes, int level = 9)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
              uLong(bytes.size()), level);
    out.resize(qsizetype(size));
    return out;
}

}  // namespace tvtest
