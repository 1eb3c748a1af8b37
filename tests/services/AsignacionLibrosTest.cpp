// Giving the textbooks of a course to its pupils and taking them back, over a small school: 1st of
// ESO with a book for every group (MAT), one for groups A and B only (LEN) and one without a fare
// (ING); four pupils of 1st (groups A, C, none) and one of 2nd.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <memory>

#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "common/Accesos.h"
#include "common/TrabajoPendiente.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/AsignacionLibros.h"
#include "services/Existencias.h"
#include "services/IncorporarCatalogos.h"
#include "services/Services.h"
#include "services/TAsignarLibrosForm.h"

using namespace tav::services;
using tav::ui::Button;

namespace {

TEST(LibrosDelAlumno, GruposDelLibroYAsignaturasDelAlumno) {
  const QList<LibroCurso> libros{{"MAT", "", 1}, {"LEN", "AB", 2}, {"ING", "", 3}};
  const struct {
    const char* grupo;
    QStringList asignaturas, codigos;
  } casos[] = {
      {"A", {"MAT", "LEN"}, {"51", "52"}},
      {"B", {"LEN", "MAT"}, {"51", "52"}},  // in the books' order, not the subjects'
      {"AB", {"LEN"}, {"52"}},
      {"C", {"MAT", "LEN"}, {"51"}},
      {"", {"MAT", "LEN"}, {"51"}},  // no group: only the books of every group
      {"A", {}, {}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(LibrosDelAlumno(libros, c.asignaturas, QString::fromLatin1(c.grupo)), c.codigos)
        << c.grupo;
}

class AsignacionLibros : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"TARIFAS", "FACTURAC", "PAGADOR", "ALUMNOS", "ALUMASG", "LIBROS",
                          "LIBROS_2", "NIVELES", "NIVCUR"})
      create(QString::fromLatin1(t));
    row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
    row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "2"}});
    row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    auto libro = [&](int numero, const char* curso, const char* asig, const char* grupos) {
      row(QStringLiteral("LIBROS"),
          {{"NUMERO", numero}, {"NIVEL", "ESO"}, {"CURSO", curso},
           {"NIVCUR", QStringLiteral("ESO") + curso}, {"CODASIG", asig},
           {"TITULONUE", QStringLiteral("LIBRO %1").arg(numero)}, {"EDITORNUE", "ANAYA"},
           {"GRUPOS", grupos}});
    };
    libro(1, "1", "MAT", "");
    libro(2, "1", "LEN", "AB");
    libro(3, "1", "ING", "");  // no fare: never given
    libro(4, "2", "MAT", "");
    auto tarifa = [&](int numero, double euros, QStringList meses) {
      QVariantMap f{{"CONCEPTO", 5}, {"CODIGO", QString::number(numero)},
                    {"CC", QStringLiteral("5%1").arg(numero)},
                    {"DESCRIPCIO", QStringLiteral("LIBRO %1").arg(numero)},
                    {"FACTURACIO", euros}, {"FACTURABLE", true}};
      for (const QString& m : meses) f[m] = true;
      row(QStringLiteral("TARIFAS"), f);
    };
    // From September to June: ten months, none in July and August.
    tarifa(1, 12.50, {"SEP", "OCT", "NOV", "DIC", "ENE", "FEB", "MAR", "ABR", "MAY", "JUN"});
    tarifa(2, 20.00, {"SEP"});
    tarifa(4, 9.00, {"SEP"});
    auto alumno = [&](const char* exped, const char* nombre, const char* curso, const char* grupo,
                      QStringList asignaturas) {
      row(QStringLiteral("ALUMNOS"), {{"EXPED", exped}, {"NOMBRE", nombre}, {"APELLIDO1", "RUIZ"},
                                      {"APELLIDO2", "PEREZ"}, {"NIVEL", "ESO"}, {"CURSO", curso},
                                      {"GRUPO", grupo}});
      for (const QString& a : asignaturas)
        row(QStringLiteral("ALUMASG"), {{"EXPED", exped}, {"ASIG", a}});
    };
    alumno("100", "ANA", "1", "A", {"MAT", "LEN", "ING"});
    alumno("101", "BEA", "1", "C", {"MAT", "LEN"});
    alumno("102", "CARLOS", "1", "", {"LEN", "MAT"});
    alumno("103", "DAVID", "1", "B", {});  // not enrolled in any subject yet
    alumno("200", "ELENA", "2", "A", {"MAT"});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "100"}, {"NUM", 1}});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "101"}, {"NUM", 1}});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "101"}, {"NUM", 2}});
  }

  // "EXPEDCC PAG_SEP PAG_JUL TOTAL" of every billing line.
  QStringList lineas() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("FACTURAC")))
      out << r["EXPEDCC"].toString() + u' ' + r["PAG_SEP"].toString() + u' ' +
                 QString::number(r["JUL"].toDouble(), 'f', 2) + u' ' +
                 QString::number(r["TOTAL"].toDouble(), 'f', 2);
    return out;
  }
  // "ID_LIBRO ALTA_BAJA EXPED CONCEPTO EDITORIAL" of every stock movement.
  QStringList movimientos() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("LIBROS_2")))
      out << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(r["ID_LIBRO"].toInt())
                 .arg(r["ALTA_BAJA"].toInt())
                 .arg(r["EXPED"].toString(), r["CONCEPTO"].toString(), r["EDITORIAL"].toString());
    return out;
  }
  void elegir(TAsignarLibrosForm& f) {
    f.NivelBoxEdit->setCurrentText(QStringLiteral("ESO"));
    f.CursoBoxEdit->setCurrentText(QStringLiteral("1"));
  }
  void pagaSeptiembre(int fila) {
    auto t = tav::dbf::Table::open(path(QStringLiteral("FACTURAC")));
    t->lockRecord(fila);
    auto r = t->read(fila);
    r.setValue(QStringLiteral("P_SEP"), true);
    t->update(r);
    t->unlockRecord(fila);
  }
  const QStringList kAsignados{"10051 1 0.00 125.00", "10052 1 0.00 20.00",
                               "10151  0.00 125.00", "10251  0.00 125.00"};
};

TEST_F(AsignacionLibros, AsignarDosVecesDaCadaLibroUnaVez) {
  TAsignarLibrosForm f(p);
  elegir(f);
  EXPECT_EQ(f.Label2->text(), QStringLiteral("4 alumnos"));
  f.Asignar();
  EXPECT_EQ(lineas(), kAsignados);
  EXPECT_EQ(movimientos(),
            QStringList({"1 -1 100 RUIZ PEREZ, ANA ANAYA", "2 -1 100 RUIZ PEREZ, ANA ANAYA",
                         "1 -1 101 RUIZ PEREZ, BEA ANAYA", "1 -1 102 RUIZ PEREZ, CARLOS ANAYA"}));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("4 libros asignados")));

  f.Asignar();
  EXPECT_EQ(lineas(), kAsignados);
  EXPECT_EQ(movimientos().size(), 4);
  EXPECT_TRUE(messages().value(1).contains(QStringLiteral("SATISFACTORIAMENTE\n0 libros asignados")))
      << messages().value(1).toStdString();
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(AsignacionLibros, AnularPreguntaPorLosMesesCobrados) {
  EjecutaLibros(p, PlanLibros(p, "ESO", "1", false));
  pagaSeptiembre(1);  // ANA's first book
  sink->messages.clear();
  {
    // Cancel: nothing changes, and the form closes all the same.
    TAsignarLibrosForm f(p);
    elegir(f);
    f.show();
    sink->answers = {Button::Cancel};
    f.BAnular->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(lineas(), kAsignados);
  }
  {
    // Keep the line with September paid: the book stays given, its copy out.
    TAsignarLibrosForm f(p);
    elegir(f);
    sink->answers = {Button::Ok, Button::No};
    f.BAnular->click();
    EXPECT_TRUE(messages().value(2).startsWith(QStringLiteral("1 de los libros que se anulan")))
        << messages().join(u'|').toStdString();
    EXPECT_EQ(lineas(), QStringList({"10051 1 0.00 125.00"}));
    EXPECT_TRUE(messages().value(3).contains(QStringLiteral("3 libros desasignados")));
  }
  EXPECT_EQ(movimientos().mid(4), QStringList({"2 1 100 RUIZ PEREZ, ANA ANAYA",
                                               "1 1 101 RUIZ PEREZ, BEA ANAYA",
                                               "1 1 102 RUIZ PEREZ, CARLOS ANAYA"}));
  {
    TAsignarLibrosForm f(p);
    elegir(f);
    sink->answers = {Button::Ok, Button::Yes};
    f.BAnular->click();
    EXPECT_EQ(lineas(), QStringList());
  }
  EXPECT_EQ(movimientos().mid(7), QStringList({"1 1 100 RUIZ PEREZ, ANA ANAYA"}));
}

TEST_F(AsignacionLibros, UnaAsignacionCortadaSeTerminaAlArrancarSinDobleMovimiento) {
  const TrabajoLibros plan = PlanLibros(p, "ESO", "1", false);
  ASSERT_EQ(plan.Pasos.size(), 4);
  {
    // The first book given whole; the second cut between its movement and its line.
    tav::common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoLibros, plan.Argumentos());
    TrabajoLibros parte = plan;
    parte.Pasos = plan.Pasos.mid(0, 1);
    EXPECT_EQ(CompletaLibros(p, parte.Argumentos()), 1);
    std::unique_ptr<tav::data::TableDataset> libros2(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("LIBROS_2"), QStringLiteral("ID_LIBRO")));
    AnotaMovimiento(*libros2, AlmacenLibros(), {2, "ANAYA", plan.Fecha, "RUIZ PEREZ, ANA", -1, "100"});
  }
  const auto abandonados = tav::common::TrabajosAbandonados(p.PathDatos);
  ASSERT_EQ(abandonados.size(), 1);
  // Finished as the start-up does, holding its record.
  int hechos = -1;
  EXPECT_TRUE(tav::common::CompletaAbandonados(p.PathDatos, kTrabajoLibros, [&](const QStringList& a) {
    hechos = CompletaLibros(p, a);
  }));
  EXPECT_EQ(hechos, 3);
  EXPECT_EQ(lineas(), kAsignados);
  EXPECT_EQ(movimientos().size(), 4);  // one copy out per book given, the cut one included
  // Done twice, the work changes nothing more.
  EXPECT_EQ(CompletaLibros(p, abandonados[0].Argumentos), 0);
  EXPECT_EQ(movimientos().size(), 4);
}

TEST_F(AsignacionLibros, SoloLecturaNoOfreceNingunProcesoYEscCierra) {
  TAsignarLibrosForm f(p);
  tav::common::SoloLectura(tav::common::AccesoLectura, &f);
  elegir(f);
  f.show();
  for (QPushButton* b : {f.BotonGuardar, f.BAnular})
    EXPECT_FALSE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&f, &esc);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

class LibrosDemo : public tavtest::EscuelaDemoTest {};

// On the demonstration school, whose textbooks were made fares and handed to 1st of ESO: every
// book given is one billing line of a 1st of ESO pupil and one copy out; giving again gives
// nothing more, and taking the course's books back leaves no line and the stock as bought.
TEST_F(LibrosDemo, CadaLibroDadoEsUnaLineaYUnaCopiaMenos) {
  auto p = contexto();
  QSet<QString> primeroEso;
  for (const auto& a : tabla(QStringLiteral("ALUMNOS")))
    if (a["NIVEL"].toString().trimmed() == QLatin1String("ESO") &&
        a["CURSO"].toString().trimmed() == QLatin1String("1"))
      primeroEso << a["EXPED"].toString().trimmed();
  auto lineasYSalidas = [&] {
    QStringList lineas, salidas;
    for (const auto& l : tabla(QStringLiteral("FACTURAC")))
      if (l["CONCEPTO"].toInt() == 5) {
        lineas << l["EXPEDCC"].toString().trimmed();
        EXPECT_TRUE(primeroEso.contains(l["EXPED"].toString().trimmed()))
            << l["EXPEDCC"].toString().toStdString();
      }
    QMap<QString, int> porLinea;
    for (const auto& m : tabla(QStringLiteral("LIBROS_2")))
      if (!m["EXPED"].toString().trimmed().isEmpty()) {
        porLinea[m["EXPED"].toString().trimmed() + u'5' + QString::number(m["ID_LIBRO"].toInt())] +=
            -m["ALTA_BAJA"].toInt();
      }
    for (auto i = porLinea.cbegin(); i != porLinea.cend(); ++i)
      if (i.value() > 0) salidas << i.key();
    lineas.sort();
    salidas.sort();
    return std::pair{lineas, salidas};
  };
  const auto [lineas, salidas] = lineasYSalidas();
  EXPECT_GT(lineas.size(), primeroEso.size());  // more than one book each
  EXPECT_EQ(lineas, salidas);

  const auto plan = [&](bool anular) {
    return tav::services::PlanLibros(*p, QStringLiteral("ESO"), QStringLiteral("1"), anular);
  };
  EXPECT_EQ(tav::services::EjecutaLibros(*p, plan(false)), 0);
  EXPECT_EQ(tav::services::EjecutaLibros(*p, plan(true)), lineas.size());
  const auto [quedan, fuera] = lineasYSalidas();
  EXPECT_TRUE(quedan.isEmpty());
  EXPECT_TRUE(fuera.isEmpty());
}

}  // namespace

namespace {

// Records put among the pending work by whoever writes the data folder (or left over a fare
// changed since) that name a fare that is not a book, a pupil who is not there or a book that
// does not exist. The stock's lock sets each aside the first time it is taken, and hand-outs and
// the assignment of books go on; the next start names each record and what it named. Planted
// again round after round, nothing of them is ever written, not even the steps that were sound.
TEST_F(AsignacionLibros, UnRegistroQueNoSePuedeHacerSeApartaYNoBloqueaLasExistencias) {
  tav::services::registrarFormularios(p.Formularios);
  row(QStringLiteral("TARIFAS"), {{"CONCEPTO", 5},
                                  {"CODIGO", "X1"},
                                  {"CC", "5X1"},
                                  {"DESCRIPCIO", "LIBRO SUELTO"},
                                  {"FACTURACIO", 9.0},
                                  {"FACTURABLE", true},
                                  {"SEP", true}});
  const struct {
    QString tipo;
    QStringList argumentos;
    const char* dice;
  } plantados[] = {
      {kTrabajoLibros,
       {"D", "N", "2026-09-01", "100|5X1|0"},
       "la tarifa 5X1 del alumno 100 no es de un libro"},
      {kTrabajoLibros, {"D", "N", "2026-09-01", "100|51|0", "999|51|0"}, "el alumno 999 no existe"},
      {kTrabajoEntrega,
       {"L", "77", "100", "100577", "E", "20260901", "0", "0"},
       "nombra el artículo 77 de LIBROS, que no existe"},
      {kTrabajoEntrega,
       {"L", "1", "999", "99951", "E", "20260901", "0", "0"},
       "nombra un alumno que no existe"},
  };
  constexpr int kRondas = 3;
  for (int ronda = 0; ronda < kRondas; ++ronda) {
    SCOPED_TRACE(ronda);
    for (const auto& r : plantados) {
      tav::common::TrabajoPendiente t(p.PathDatos, r.tipo, r.argumentos);
    }  // left as a kill leaves it
    const QStringList lineasAntes = lineas(), movimientosAntes = movimientos();
    // A hand-out takes the stock's lock first, as "Anotar Libros" does; the user is told of
    // each record set aside once the lock is let go.
    sink->messages.clear();
    EXPECT_NO_THROW(BloqueoExistencias bloqueo(p));
    QCoreApplication::processEvents();
    ASSERT_EQ(sink->messages.size(), 1);
    for (const auto& r : plantados)
      EXPECT_TRUE(sink->messages[0].text.contains(QString::fromUtf8(r.dice))) << r.dice;
    EXPECT_EQ(lineas(), lineasAntes);
    EXPECT_EQ(movimientos(), movimientosAntes);
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());

    // The assignment of the course runs, giving or taking back every book.
    const bool anular = ronda % 2 == 1;
    EXPECT_EQ(EjecutaLibros(p, PlanLibros(p, "ESO", "1", anular)), 4);
    EXPECT_EQ(lineas(), anular ? QStringList() : kAsignados);
    EXPECT_EQ(movimientos().size(), 4 * (ronda + 1));

    const QStringList informe = tav::common::CompletaTrabajosPendientes(p);
    ASSERT_EQ(informe.size(), 4) << informe.join('\n').toStdString();
    for (const auto& r : plantados)
      EXPECT_EQ(informe.filter(QString::fromUtf8(r.dice)).size(), 1) << r.dice;
    EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  }
  // Never a movement nor a line of theirs.
  for (const QString& m : movimientos()) EXPECT_FALSE(m.contains("999") || m.startsWith("77 "));
  EXPECT_TRUE(lineas().filter("5X1").isEmpty());
}

}  // namespace
