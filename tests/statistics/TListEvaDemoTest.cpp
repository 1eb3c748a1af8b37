// The four result lists on the demonstration school: each list of a course checked against the
// same list made here from the raw rows of the year's tables, and the forms pictured with a
// result on show.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>

#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "statistics/TListEva1Form.h"
#include "statistics/TListEva2Form.h"
#include "statistics/TListEva3Form.h"
#include "statistics/TListEva4Form.h"

namespace {

using namespace tav::statistics;
using Filas = QList<QVariantMap>;

// Fixture for the four list forms. Each test fills a form through lista, runs Contar, and then
// reads the work table from disk through resultado, so what is checked is the stored rows and not
// what the form shows.
class ListasDemo : public tavtest::EscuelaDemoTest {
 protected:
  void SetUp() override { p = contexto(); }
  Filas resultado(const QString& t) const {
    return tavtest::rowsOf(QDir(p->PathTerminal).filePath(t + QStringLiteral(".DBF")));
  }
  // The first evaluation of a level, by its description, and its key.
  static std::pair<QString, QString> primeraEvaluacion(const QString& nivel) {
    for (const auto& e : tabla("EVALUACI"))
      if (e.value("NIVEL").toString() == nivel)
        return {e.value("DESCRIPCIO").toString(), e.value("CLAVE").toString()};
    return {};
  }
  // The two null checks let one helper serve forms that lack a level or an evaluation box.
  template <class Form>
  std::unique_ptr<Form> lista(const QString& nivel, const QString& curso, const QString& eval) {
    auto f = std::make_unique<Form>(*p);
    if (f->ComboBoxNiveles) f->ComboBoxNiveles->setCurrentText(nivel);
    f->CursoBoxEdit->setCurrentText(curso);
    if (f->ComboBoxEvaluaciones) f->ComboBoxEvaluaciones->setCurrentText(eval);
    return f;
  }

  // Made anew for each test. Forms are locals of the test body, so they are destroyed before it.
  std::unique_ptr<tav::common::ContextoPrincipal> p;
};

// The lists of a course made from the raw rows: per graded pupil, his failed and passed scored
// subjects in the evaluation, in the order of his grade rows.
struct Esperado {
  struct Alumno {
    QString exped;
    // True as soon as one grade row exists under the pupil's key, even if that row is blank or its
    // subject is not scored; both lists can then be empty.
    bool calificado = false;
    QStringList suspensas, aprobadas;  // "MAT(I)"
  };
  QList<Alumno> alumnos;  // the course's pupils who have not left
};

// Builds three lookups from the raw rows and then walks the pupils once. It uses none of the
// forms' code, so the two results are reached independently.
Esperado cuentaCruda(const Filas& alumnos, const Filas& asigcur, const Filas& notas,
                     const Filas& alumnot, const QString& nivel, const QString& curso,
                     const QString& clave) {
  QHash<QString, bool> puntua;
  for (const auto& a : asigcur)
    if (a.value("NIV_CUR").toString() == nivel + curso)
      puntua[a.value("CODASIG").toString().toUpper()] = a.value("PUNTUA").toBool();
  // Only failing grades are collected, so a grade that the scale does not hold ends up among the
  // passed ones.
  QSet<QString> suspensas;
  for (const auto& n : notas)
    if (n.value("NIVTIP").toString() == nivel + "1" && !n.value("APROBADA").toBool())
      suspensas << n.value("CLAVE").toString().toUpper();
  // Appending keeps the stored order of each pupil's rows, which matters because the subjects are
  // later compared as joined text.
  QHash<QString, Filas> porClave;
  for (const auto& n : alumnot) porClave[n.value("EXPEDEVAL").toString()] << n;
  Esperado e;
  for (const auto& a : alumnos) {
    if (a.value("NIVEL").toString() != nivel || a.value("CURSO").toString() != curso ||
        !a.value("BAJA").toString().isEmpty())
      continue;
    Esperado::Alumno x;
    x.exped = a.value("EXPED").toString();
    // EXPED is padded to six characters before the evaluation key: "123" with "F" gives "123",
    // three blanks and "F".
    const QString k = tav::common::Clipper::PadR(x.exped, 6) + clave;
    x.calificado = porClave.contains(k);
    for (const auto& n : porClave.value(k)) {
      const QString asig = n.value("ASIG").toString().left(4), nota = n.value("NOT1").toString().left(1);
      // A subject missing from the course's ASIGCUR rows reads as false and is passed over like an
      // unscored one.
      if (!puntua.value(asig.toUpper()) || nota.isEmpty()) continue;
      (suspensas.contains(nota.toUpper()) ? x.suspensas : x.aprobadas) << asig + "(" + nota + ")";
    }
    // Ungraded pupils are kept too, because the fourth list expects them.
    e.alumnos << x;
  }
  return e;
}

// Sorting both sides leaves row order out of the comparison, while a missing or repeated row still
// fails it.
QStringList ordenadas(QStringList l) {
  l.sort();
  return l;
}

TEST_F(ListasDemo, EachListOfACourseMatchesTheSameListMadeFromTheRawRows) {
  const Filas alumnos = tabla("ALUMNOS"), asigcur = tabla("ASIGCUR"), notas = tabla("NOTAS"),
              alumnot = tabla("ALUMNOT"), alumobs = tabla("ALUMOBS");
  struct Caso {
    QString nivel, curso;
  };
  // Counts the pupils expected in the second list over all courses, so that the test cannot pass
  // with that list empty everywhere.
  int listados = 0;
  for (const Caso& c : {Caso{"ESO", "2"}, Caso{"ESO", "3"}, Caso{"BACH", "1"}}) {
    SCOPED_TRACE((c.nivel + c.curso).toStdString());
    const auto [descripcion, clave] = primeraEvaluacion(c.nivel);
    const Esperado e = cuentaCruda(alumnos, asigcur, notas, alumnot, c.nivel, c.curso, clave);
    ASSERT_FALSE(e.alumnos.isEmpty());
    QStringList mas1, todos, medias;
    for (const auto& a : e.alumnos) {
      QStringList codigos;
      for (const QString& s : a.suspensas) codigos << s.section('(', 0, 0);
      // More than one fail corresponds to the value 1 set in the form below. Two fails give
      // "123|2|MAT, LEN," with the closing comma.
      if (a.calificado && a.suspensas.size() > 1)
        mas1 << a.exped + "|" + QString::number(a.suspensas.size()) + "|" + codigos.join(", ") + ",";
      if (a.calificado)
        todos << a.exped + "|" + a.suspensas.join(", ") + "|" + a.aprobadas.join(", ");
      medias << a.exped;
    }
    auto f2 = lista<TListEva2Form>(c.nivel, c.curso, descripcion);
    f2->wwDBNumSuspensos->setValue(1);
    f2->Contar();
    QStringList hecho;
    for (const auto& r : resultado("TempLEs2"))
      hecho << r.value("EXPED").toString() + "|" + r.value("NUM_SUSP").toString() + "|" +
                   r.value("ASIG_SUSP").toString();
    // The tally text is cut to its 50 characters.
    for (QString& m : mas1) m = m.section('|', 0, 1) + "|" + m.section('|', 2).left(50).trimmed();
    EXPECT_EQ(ordenadas(hecho), ordenadas(mas1));

    auto f3 = lista<TListEva3Form>(c.nivel, c.curso, descripcion);
    f3->Contar();
    hecho.clear();
    for (const auto& r : resultado("TempLEs3"))
      hecho << r.value("EXPED").toString() + "|" + r.value("ASIG_SUSP").toString() + "|" +
                   r.value("ASIG_APRO").toString();
    // Each subject list is cut separately at 100 characters. With entries like "MAT(I)", twelve
    // and their separators take 96, so a thirteenth is left as "MAT(".
    for (QString& t : todos)
      t = t.section('|', 0, 0) + "|" + t.section('|', 1, 1).left(100).trimmed() + "|" +
          t.section('|', 2).left(100).trimmed();
    EXPECT_EQ(ordenadas(hecho), ordenadas(todos));

    auto f4 = lista<TListEva4Form>(c.nivel, c.curso, {});
    f4->Contar();
    hecho.clear();
    for (const auto& r : resultado("TempLEs4")) hecho << r.value("EXPED").toString();
    EXPECT_EQ(ordenadas(hecho), ordenadas(medias));
    EXPECT_TRUE(sink.messages.isEmpty());
    listados += int(mas1.size());
  }
  EXPECT_GT(listados, 0);

  // The promoting pupils of ESO 2 in the final evaluation, where the cards carry the decision.
  QString final, claveFinal;
  // There is no break, so the last "O" row stored for ESO wins.
  for (const auto& e : tabla("EVALUACI"))
    if (e.value("NIVEL").toString() == "ESO" && e.value("TIPO").toString() == "O")
      std::tie(final, claveFinal) = std::pair{e.value("DESCRIPCIO").toString(), e.value("CLAVE").toString()};
  ASSERT_FALSE(final.isEmpty());
  QSet<QString> promocionan;
  for (const auto& o : alumobs)
    if (o.value("PROMO").toString() == "S" && o.value("EXPEDEVAL").toString().mid(6) == claveFinal)
      promocionan << o.value("EXPED").toString();
  const Esperado e = cuentaCruda(alumnos, asigcur, notas, alumnot, "ESO", "2", claveFinal);
  QStringList esperados;
  for (const auto& a : e.alumnos)
    if (a.calificado && promocionan.contains(a.exped))
      esperados << a.exped + "|" + QString::number(a.suspensas.size());
  auto f1 = lista<TListEva1Form>("ESO", "2", final);
  // The shift of the course's pupils, so that their groups are stepped through.
  for (const auto& a : alumnos)
    if (a.value("NIVEL").toString() == "ESO" && a.value("CURSO").toString() == "2") {
      f1->TurnoEdit->setText(a.value("TURNO").toString());
      break;
    }
  f1->Contar();
  EXPECT_FALSE(f1->Grupos().isEmpty());
  EXPECT_EQ(f1->GrupoLabel->text(), "Grupo " + f1->Grupos().value(0));
  QStringList hecho;
  for (const auto& r : resultado("TempLEs1"))
    hecho << r.value("EXPED").toString() + "|" + r.value("NUM_SUSP").toString();
  EXPECT_EQ(ordenadas(hecho), ordenadas(esperados));
  // Without this, two empty lists would compare equal and prove nothing.
  EXPECT_FALSE(esperados.isEmpty());
  f1->show();
  uitest::saveScreenshot(f1.get(), "TListEva1Form_demo");
}

}  // namespace
