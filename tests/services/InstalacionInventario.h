#pragma once
// The installation of the inventory tests: stock rows put by article, room and department, and
// read back in one comparable form.
#include <QStringList>
#include <initializer_list>

#include "Instalacion.h"

namespace tavtest {

class InstalacionInventario : public Instalacion {
 protected:
  // The inventory's tables, the rooms `locales` (described as `prefijo` + code) and the article
  // MESA ("MESA ALUMNO").
  void inventario(std::initializer_list<const char*> locales = {"A", "B", "C"},
                  const QString& prefijo = QStringLiteral("AULA ")) {
    for (const char* t : {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO"})
      create(QString::fromLatin1(t));
    for (const char* l : locales)
      row(QStringLiteral("LOCALES"), {{"CODLOCAL", l}, {"DESLOCAL", prefijo + QLatin1String(l)}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"}});
  }
  // `n` units of article `art` in room `local`, of department `dep`.
  void stock(const char* art, const char* local, const char* dep, int n) {
    row(QStringLiteral("INVENTEX"),
        {{"CODARTICUL", art}, {"CODLOCAL", local}, {"DEPART", dep}, {"NUMARTICUL", n}});
  }
  // The stock rows as "article room units" (or "article room department units"), sorted.
  QStringList existencias(bool conDepartamento = false) {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("INVENTEX"))) {
      QStringList fila{r["CODARTICUL"].toString().trimmed(), r["CODLOCAL"].toString().trimmed()};
      if (conDepartamento) fila << r["DEPART"].toString().trimmed();
      out << (fila << QString::number(r["NUMARTICUL"].toInt())).join(u' ');
    }
    out.sort();
    return out;
  }
};

}  // namespace tavtest
