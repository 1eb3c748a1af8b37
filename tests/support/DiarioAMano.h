#pragma once
// A table's journal written byte by byte, as someone could leave one beside a table or put one
// into a backup archive: the page the engine keeps ("TAVJ", the image's size, its offset in the
// table, a checksum: FNV-1a of size and offset xor that of the image), then the image at byte 32.
#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace tavtest {

inline QByteArray diarioAMano(qint64 offset, const QByteArray& imagen) {
  const auto fnv = [](const char* from, qint64 size) {
    std::uint32_t h = 2166136261u;
    for (qint64 i = 0; i < size; ++i) h = (h ^ std::uint8_t(from[i])) * 16777619u;
    return h;
  };
  QByteArray pagina(4096, '\0');
  const std::uint32_t size = std::uint32_t(imagen.size());
  std::memcpy(pagina.data() + 4, &size, 4);
  std::memcpy(pagina.data() + 8, &offset, 8);
  const std::uint32_t sum =
      fnv(pagina.constData() + 4, 12) ^ fnv(imagen.constData(), imagen.size());
  std::memcpy(pagina.data() + 16, &sum, 4);
  std::memcpy(pagina.data() + 32, imagen.constData(), size_t(imagen.size()));
  std::memcpy(pagina.data(), "TAVJ", 4);
  return pagina;
}

}  // namespace tavtest
