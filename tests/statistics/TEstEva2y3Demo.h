#pragma once
// The demonstration school for the failure statistics by subject, evaluation and group, and a
// count of its failures made here straight from the raw rows, with none of the statistics' code:
// which pupils are taken, which of their grades count and which of those fail.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <memory>

#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "common/ContextoPrincipal.h"
#include "ui/MessageBox.h"

namespace suspensostest {

using Filas = QList<QVariantMap>;

// A drop-down list set to `texto` (offered when the list lacks it); nothing chosen for "".
inline void elige(QComboBox* lista, const QString& texto) {
  if (texto.isEmpty()) {
    lista->setCurrentIndex(-1);
    return;
  }
  if (lista->findText(texto) < 0) lista->addItem(texto);
  lista->setCurrentText(texto);
}

// Counted grades of one selection.
struct Celda {
  int suspensos = 0, notas = 0;
};
struct Recuento {
  // group key (turno, level, course, group) + subject code + "/" + evaluation key
  QMap<QString, Celda> celdas;
  // subject code -> group -> cell
  QMap<QString, QMap<QString, Celda>> porAsignatura;
  QStringList grupos;        // of the pupils taken, sorted
  QStringList evaluaciones;  // every evaluation key of the level, in the level's order
  QSet<QString> conNotas;    // evaluations in which a pupil taken has a grade row

  QStringList evaluacionesConNotas() const {
    QStringList out;
    for (const QString& e : evaluaciones)
      if (conNotas.contains(e)) out << e;
    return out;
  }
};

class DemoSuspensos : public tavtest::EscuelaDemoTest {
 protected:
  static Filas filas(const tav::common::ContextoPrincipal& p, const char* t) {
    return tavtest::rowsOf(QDir(p.PathTerminal).filePath(QLatin1String(t) + ".DBF"));
  }

  // The grades of the level and course that count: the pupils enrolled (BAJA empty) of that sex
  // ("Hombres" H, "Mujeres" M, else all) and, when `colegio` is given, of that school of origin
  // and entry year; their grade rows in `evaluacion` (every evaluation when empty) of a scored
  // subject of the course with a grade; a grade fails when its code is one of the level's
  // type-1 codes that are not a pass.
  static Recuento cuenta(const QString& nivel, const QString& curso, const QString& sexo,
                         const QString& evaluacion, const QString& colegio = {}, int ingreso = 0) {
    Recuento r;
    QSet<QString> puntuan;
    for (const QVariantMap& a : tabla("ASIGCUR"))
      if (a.value("NIV_CUR").toString() == nivel + curso && a.value("PUNTUA").toBool())
        puntuan << a.value("CODASIG").toString().toUpper();
    QSet<QString> suspensas;
    for (const QVariantMap& n : tabla("NOTAS"))
      if (n.value("NIVTIP").toString() == nivel + "1" && !n.value("APROBADA").toBool())
        suspensas << n.value("CLAVE").toString().toUpper();
    for (const QVariantMap& e : tabla("EVALUACI"))
      if (e.value("NIVEL").toString() == nivel) r.evaluaciones << e.value("CLAVE").toString();
    const QString codigoSexo = sexo == QLatin1String("Hombres")   ? QStringLiteral("H")
                               : sexo == QLatin1String("Mujeres") ? QStringLiteral("M")
                                                                  : QString();
    QMap<QString, QVariantMap> tomados;  // EXPED -> pupil
    for (const QVariantMap& a : tabla("ALUMNOS")) {
      if (a.value("NIVEL").toString() != nivel || a.value("CURSO").toString() != curso ||
          !a.value("BAJA").toString().isEmpty())
        continue;
      if (!codigoSexo.isEmpty() && a.value("SEXO").toString() != codigoSexo) continue;
      if (!colegio.isEmpty() && (a.value("CENTROPROC").toString() != colegio ||
                                 a.value("F_INGRESO").toDate().year() != ingreso))
        continue;
      tomados[a.value("EXPED").toString()] = a;
      if (!r.grupos.contains(a.value("GRUPO").toString())) r.grupos << a.value("GRUPO").toString();
    }
    std::sort(r.grupos.begin(), r.grupos.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QVariantMap& n : tabla("ALUMNOT")) {
      const QString clave = n.value("EXPEDEVAL").toString();
      const QString exped = clave.left(6).trimmed();
      const QString eval = clave.mid(6);
      if (!tomados.contains(exped) || !r.evaluaciones.contains(eval)) continue;
      if (!evaluacion.isEmpty() && eval != evaluacion) continue;
      r.conNotas << eval;
      const QString asig = n.value("ASIG").toString().toUpper();
      const QString nota = n.value("NOT1").toString();
      if (!puntuan.contains(asig) || nota.isEmpty()) continue;
      const QVariantMap& a = tomados[exped];
      const QString grupo =
          (a.value("TURNO").toString() + a.value("NIVEL").toString() + a.value("CURSO").toString() +
           a.value("GRUPO").toString()).left(11);
      const bool suspende = suspensas.contains(nota.left(1).toUpper());
      Celda& c = r.celdas[grupo + asig + '/' + eval];
      Celda& s = r.porAsignatura[asig][a.value("GRUPO").toString()];
      ++c.notas;
      ++s.notas;
      c.suspensos += suspende;
      s.suspensos += suspende;
    }
    return r;
  }

};

}  // namespace suspensostest
