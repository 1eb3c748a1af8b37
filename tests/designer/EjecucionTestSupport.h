#pragma once
// What the runner's tests share: a model built in code with one line per pupil (or teacher),
// the texts of the pages it gives, and the demonstration school's pupils by group.
#include <QRectF>
#include <QStringList>

#include "EscuelaDemo.h"
#include "report/Page.h"
#include "report/Report.h"

namespace ejecuciontest {

// A model whose detail band shows `expresion` (a field or an expression) on one line.
inline tav::report::Report ModeloDeUnaLinea(const QString& expresion) {
  tav::report::Report r;
  tav::report::Band banda(tav::report::BandKind::Detail, 6);
  banda.add(tav::report::Element::expression(expresion, QRectF(0, 0, 180, 5)));
  r.detail = banda;
  return r;
}

inline QStringList Textos(const tav::report::Document& doc) {
  QStringList out;
  for (const auto& p : doc.pages) out << p.texts();
  return out;
}

// The rows of ALUMNOS of a group, withdrawn ones included.
inline QList<QVariantMap> AlumnosDe(const QList<QVariantMap>& alumnos, const QString& turno,
                                    const QString& nivel, const QString& curso,
                                    const QString& grupo) {
  QList<QVariantMap> out;
  for (const auto& a : alumnos)
    if (a.value("TURNO").toString() == turno && a.value("NIVEL").toString() == nivel &&
        a.value("CURSO").toString() == curso && a.value("GRUPO").toString() == grupo)
      out << a;
  return out;
}

inline bool DeBaja(const QVariantMap& a) { return !a.value("BAJA").toString().isEmpty(); }

}  // namespace ejecuciontest
