/*
 * Keeps the table of command words, looks a word up in it and picks the command words out of the
 * arguments. LeerLineaOrdenes does not check what it reads: its first word may be unknown, which
 * only BuscarVerbo tells.
 */
#include "reader/Verbos.h"

namespace tav::reader {

const std::vector<DefinicionVerbo>& TablaVerbos() {
  // Built on the first call and kept until the program ends, so the pointers BuscarVerbo returns
  // into it stay valid. An entry without flags has both false.
  static const std::vector<DefinicionVerbo> tabla{
      {Verbo::Directorio, QStringLiteral("Directorio")},
      {Verbo::ConfigurarScanner, QStringLiteral("ConfigurarScanner")},
      {Verbo::ConfigurarImpresora, QStringLiteral("ConfigurarImpresora")},
      {Verbo::OpcionesDeImpresion, QStringLiteral("OpcionesDeImpresion")},
      {Verbo::NotasImprimir, QStringLiteral("NotasImprimir")},
      // The grade keys decide how every grades sheet is read: changing them is a write.
      {Verbo::NotasConfigurar, QStringLiteral("NotasConfigurar"), false, true},
      {Verbo::FaltasImprimir, QStringLiteral("FaltasImprimir")},
      {Verbo::Faltas2Imprimir, QStringLiteral("Faltas2Imprimir")},
      {Verbo::Faltas3Imprimir, QStringLiteral("Faltas3Imprimir")},
      {Verbo::FotosImprimir, QStringLiteral("FotosImprimir")},
      {Verbo::NotasLeer, QStringLiteral("NotasLeer"), true, true},
      {Verbo::FaltasLeer, QStringLiteral("FaltasLeer"), true, true},
      {Verbo::FotosLeer, QStringLiteral("FotosLeer"), true, true},
  };
  return tabla;
}

const DefinicionVerbo* BuscarVerbo(const QString& palabra) {
  for (const DefinicionVerbo& d : TablaVerbos())
    if (d.nombre.compare(palabra, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

LineaOrdenes LeerLineaOrdenes(const QStringList& argumentos) {
  QStringList palabras;
  for (int i = 1; i < argumentos.size(); ++i) {
    const QString& a = argumentos[i];
    // With --root as the last argument the extra step simply ends the loop.
    if (a == QStringLiteral("--root")) {
      ++i;  // its folder follows; the installation root reads it (core::InstallRoot)
      continue;
    }
    if (a.startsWith(QStringLiteral("--root="))) continue;
    palabras << a;
  }
  LineaOrdenes l;
  // Position decides the meaning: "prog --root carpeta NotasLeer pase otro" gives Verbo
  // "NotasLeer" and Testigo "pase", and the third word is dropped.
  if (!palabras.isEmpty()) l.Verbo = palabras[0];
  if (palabras.size() > 1) l.Testigo = palabras[1];
  return l;
}

}  // namespace tav::reader
