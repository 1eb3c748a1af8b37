#pragma once
// Zip archives written byte by byte, as libzip would never write them: those of a plain zip
// program of earlier versions (stored entries, flat names, a comment) and hostile ones (names
// with folders, links, folders, entries that declare a size they do not have).
#include <zlib.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace tavtest {

struct EntradaZip {
  EntradaZip(QByteArray nombre_, QByteArray datos_, bool comprimida_ = false,
             std::optional<quint32> tamanoDeclarado_ = {}, quint32 modoUnix_ = 0)
      : nombre(std::move(nombre_)), datos(std::move(datos_)), comprimida(comprimida_),
        tamanoDeclarado(tamanoDeclarado_), modoUnix(modoUnix_) {}
  QByteArray nombre;
  QByteArray datos;                        // the contents once extracted
  bool comprimida = false;                 // deflated rather than stored
  std::optional<quint32> tamanoDeclarado;  // the size the headers give, when not the real one
  quint32 modoUnix = 0;                    // non-zero: made on Unix with this file mode
};

// Raw deflate of `datos` (no zlib header), as a zip entry holds it.
inline QByteArray deflado(const QByteArray& datos) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  QByteArray salida(int(deflateBound(&z, uLong(datos.size()))), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
  z.avail_in = uInt(datos.size());
  z.next_out = reinterpret_cast<Bytef*>(salida.data());
  z.avail_out = uInt(salida.size());
  deflate(&z, Z_FINISH);
  salida.truncate(int(z.total_out));
  deflateEnd(&z);
  return salida;
}

inline QByteArray zipAMano(const QList<EntradaZip>& entradas, const QByteArray& comentario = {}) {
  QByteArray locales, central;
  auto le = [](QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  for (const EntradaZip& e : entradas) {
    const quint32 crc =
        crc32(0, reinterpret_cast<const Bytef*>(e.datos.constData()), uInt(e.datos.size()));
    const QByteArray guardado = e.comprimida ? deflado(e.datos) : e.datos;
    const quint32 tamano = e.tamanoDeclarado.value_or(quint32(e.datos.size()));
    const quint32 metodo = e.comprimida ? 8 : 0;
    const quint32 desplazamiento = quint32(locales.size());
    le(locales, 0x04034b50, 4);
    le(locales, 20, 2), le(locales, 0, 2), le(locales, metodo, 2);  // version, flags, method
    le(locales, 0, 2), le(locales, 0x21, 2);                        // 1 Jan 1980
    le(locales, crc, 4), le(locales, quint32(guardado.size()), 4), le(locales, tamano, 4);
    le(locales, quint32(e.nombre.size()), 2), le(locales, 0, 2);
    locales += e.nombre + guardado;
    le(central, 0x02014b50, 4);
    le(central, e.modoUnix ? (3u << 8) | 20 : 20, 2);  // made by: Unix or DOS
    le(central, 20, 2), le(central, 0, 2), le(central, metodo, 2);
    le(central, 0, 2), le(central, 0x21, 2);
    le(central, crc, 4), le(central, quint32(guardado.size()), 4), le(central, tamano, 4);
    le(central, quint32(e.nombre.size()), 2), le(central, 0, 2), le(central, 0, 2);
    le(central, 0, 2), le(central, 0, 2), le(central, e.modoUnix << 16, 4);
    le(central, desplazamiento, 4);
    central += e.nombre;
  }
  QByteArray zip = locales + central;
  le(zip, 0x06054b50, 4);
  le(zip, 0, 2), le(zip, 0, 2), le(zip, quint32(entradas.size()), 2);
  le(zip, quint32(entradas.size()), 2);
  le(zip, quint32(central.size()), 4), le(zip, quint32(locales.size()), 4);
  le(zip, quint32(comentario.size()), 2);
  return zip + comentario;
}

// Stored entries, flat names, the comment: what a plain zip program of earlier versions left.
inline QByteArray zipAntiguo(const QList<QPair<QByteArray, QByteArray>>& entradas,
                             const QByteArray& comentario) {
  QList<EntradaZip> e;
  for (const auto& [nombre, datos] : entradas) e.append({nombre, datos});
  return zipAMano(e, comentario);
}

}  // namespace tavtest
