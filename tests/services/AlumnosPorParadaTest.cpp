// The pupils of a stop or of a whole route: the pickers, the search and the two listings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "services/TAlumnosPorParadaForm.h"

using namespace tav::services;

namespace {

// Keeps the order of the items, since the tests compare the order of the stops as well as their
// names.
QStringList textos(const QComboBox* c) {
  QStringList t;
  for (int i = 0; i < c->count(); ++i) t << c->itemText(i);
  return t;
}

// Two routes with their stops and four pupils, chosen so that each one tests a different reason to
// be listed or left out.
class AlumnosPorParada : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"RUTAS", "PARADAS", "ALUMNOS", "CENTRO"}) create(QString::fromLatin1(t));
    row("RUTAS", {{"ID_RUTA", 1}, {"RUTA", "NORTE"}});
    row("RUTAS", {{"ID_RUTA", 2}, {"RUTA", "SUR"}});
    // RUTAORDEN is the route and the order in three digits each: route 1, order 2 gives 001002.
    // The second stop is stored before the first, so a picker that merely followed the table would
    // show them the wrong way round.
    row("PARADAS", {{"ID_RUTA", 1}, {"ORDEN_PARA", 2}, {"RUTAORDEN", "001002"},
                    {"PARADA", "IGLESIA"}, {"HORA_IDA", "08:10"}, {"HORA_VUELT", "14:40"}});
    row("PARADAS", {{"ID_RUTA", 1}, {"ORDEN_PARA", 1}, {"RUTAORDEN", "001001"},
                    {"PARADA", "PLAZA"}, {"HORA_IDA", "08:00"}, {"HORA_VUELT", "14:50"}});
    row("PARADAS", {{"ID_RUTA", 2}, {"ORDEN_PARA", 1}, {"RUTAORDEN", "002001"},
                    {"PARADA", "ESTACION"}});
    // EXPED, particle, surnames, name, uses the transport, morning stop, morning return stop,
    // afternoon route and stop.
    alumno("3", "de la", "FUENTE", "GIL", "ANA", true, "001001", "001002", 2, "002009");
    // Has an apostrophe in the surname, which must come through the search and the report intact,
    // and no return stop.
    alumno("1", "", "O'DONNELL", "RUIZ", "LUIS", true, "001001", "", 0, "");
    // Gets on at the same stop as ANA and LUIS but does not use the transport, so only that flag
    // keeps her out.
    alumno("2", "", "PÉREZ", "SANZ", "EVA", false, "001001", "001001", 0, "");
    // The only pupil who gets on at the second stop: absent from the search for PLAZA, present in
    // the listing of the whole route.
    alumno("4", "", "LÓPEZ", "MAS", "IVÁN", true, "001002", "", 0, "");
  }
  void alumno(const char* exped, const char* tto, const char* ap1, const char* ap2,
              const char* nombre, bool transporte, const char* m, const char* mv, int rutaT,
              const char* t) {
    // TNCGAAN repeats the fixed shift, level, course and group and adds the surname, as in
    // DESO1AFUENTE; change those fields and the prefix together. RUTAORD_TV is not filled for any
    // pupil.
    row("ALUMNOS", {{"EXPED", exped}, {"TTO", QString::fromUtf8(tto)},
                    {"APELLIDO1", QString::fromUtf8(ap1)}, {"APELLIDO2", QString::fromUtf8(ap2)},
                    {"NOMBRE", QString::fromUtf8(nombre)}, {"TRANSPORTE", transporte},
                    {"TNCGAAN", QStringLiteral("DESO1A") + QString::fromUtf8(ap1)},
                    {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"},
                    {"ID_RUTA_M", 1}, {"RUTAORD_M", m}, {"ID_RUTA_MV", 1}, {"RUTAORD_MV", mv},
                    {"ID_RUTA_T", rutaT}, {"RUTAORD_T", t}});
  }
  static void elige(QComboBox* c, const char* texto) {
    const int i = c->findText(QString::fromUtf8(texto));
    // findText gives -1 when the text is missing. The assertion then leaves only this helper, so
    // the test goes on with the earlier selection and may report further failures.
    ASSERT_GE(i, 0) << texto;
    c->setCurrentIndex(i);
  }
  void eligeTodo(TAlumnosPorParadaForm& f, const char* ruta, const char* parada, const char* turno,
                 const char* viaje) {
    // The route has to be chosen first, because choosing it refills the list of stops and leaves
    // none selected.
    elige(f.wwDBRutasComboBox, ruta);
    elige(f.wwDBParadasComboBox, parada);
    elige(f.MananaTardeComboBox, turno);
    elige(f.IdaVueltaComboBox, viaje);
  }
};

// Only what exists can be chosen: routes of RUTAS, the stops of the chosen route in order.
TEST_F(AlumnosPorParada, LosSelectoresSoloOfrecenLoQueExiste) {
  TAlumnosPorParadaForm f(p);
  for (const QComboBox* c : {f.wwDBRutasComboBox, f.wwDBParadasComboBox, f.MananaTardeComboBox,
                             f.IdaVueltaComboBox})
    EXPECT_FALSE(c->isEditable()) << c->objectName().toStdString();
  EXPECT_EQ(textos(f.wwDBRutasComboBox), (QStringList{"NORTE", "SUR"}));
  elige(f.wwDBRutasComboBox, "SUR");
  EXPECT_EQ(textos(f.wwDBParadasComboBox), (QStringList{"ESTACION"}));
  elige(f.wwDBRutasComboBox, "NORTE");
  EXPECT_EQ(textos(f.wwDBParadasComboBox), (QStringList{"PLAZA", "IGLESIA"}));
  // A change of route must not leave a stop selected, or a search could run with one the user
  // never picked.
  EXPECT_EQ(f.wwDBParadasComboBox->currentIndex(), -1);
}

TEST_F(AlumnosPorParada, SinRutaParadaTurnoYViajeNoSeBusca) {
  TAlumnosPorParadaForm f(p);
  // Everything is chosen except the stop, so one missing value is enough for the search to be
  // refused.
  elige(f.wwDBRutasComboBox, "NORTE");
  elige(f.MananaTardeComboBox, "MAÑANA");
  elige(f.IdaVueltaComboBox, "IDA");
  f.BuscarClick();
  EXPECT_EQ(messages(),
            QStringList{"DATOS INCOMPLETOS: Es Obligado indicar Ruta, Parada, Turno y Viaje"});
  EXPECT_FALSE(f.BotonImprimir->isEnabled());
  EXPECT_EQ(f.Resultado, nullptr);
}

// The pupils who use the transport and get on there, each with the names of its four stops.
TEST_F(AlumnosPorParada, LaBusquedaDaLosAlumnosDeLaParadaConSusCuatroParadas) {
  TAlumnosPorParadaForm f(p);
  // Morning and outward compares the stop with RUTAORD_M. LUIS and ANA have 001001 there; IVÁN has
  // 001002.
  eligeTodo(f, "NORTE", "PLAZA", "MAÑANA", "IDA");
  f.BuscarClick();
  EXPECT_TRUE(f.BotonImprimir->isEnabled());
  EXPECT_TRUE(f.BotonImprimirTodasParadas->isEnabled());
  const auto filas = rows("TempAPar", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 2);  // EXPED order; EVA does not use the transport
  EXPECT_EQ(filas[0]["NOMBRE"].toString(), QStringLiteral("O'DONNELL RUIZ, LUIS"));
  // The particle goes before the surnames; LUIS has none, and his name must not start with a
  // blank.
  EXPECT_EQ(filas[1]["NOMBRE"].toString(), QStringLiteral("de la FUENTE GIL, ANA"));
  EXPECT_EQ(filas[1]["PARADA_M"].toString(), QStringLiteral("PLAZA"));
  EXPECT_EQ(filas[1]["PARADA_MV"].toString(), QStringLiteral("IGLESIA"));
  EXPECT_EQ(filas[1]["PARADA_T"].toString(), QStringLiteral("???"));   // no such stop
  EXPECT_EQ(filas[1]["PARADA_TV"].toString(), QStringLiteral("???"));  // none given
  // The route and stop keys are kept as the pupil has them, even though 002009 matches no stop and
  // its name shows as unknown.
  EXPECT_EQ(filas[1]["ID_RUTA_T"].toInt(), 2);
  EXPECT_EQ(filas[1]["RUTAORD_T"].toString(), QStringLiteral("002009"));

  // The return trip compares RUTAORD_MV instead, where only ANA has 001002. A single name also
  // shows that the second search replaced the rows of the first.
  eligeTodo(f, "NORTE", "IGLESIA", "MAÑANA", "VUELTA");
  f.BuscarClick();
  EXPECT_EQ(column("TempAPar", "NOMBRE", FolderKind::Workstation),
            QStringList{"de la FUENTE GIL, ANA"});
}

// The stop listing's heading carries the stop's times; the route listing puts each stop the
// pupils get on at once, in key order, with its pupils below.
TEST_F(AlumnosPorParada, LosListadosDeLaParadaYDeLaRuta) {
  TAlumnosPorParadaForm f(p);
  eligeTodo(f, "NORTE", "PLAZA", "MAÑANA", "IDA");
  f.BuscarClick();
  f.ImprimirParadaClick();
  const auto cab = rows("TempAPa2", FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0]["RUTA"].toString(), QStringLiteral("NORTE"));
  EXPECT_EQ(cab[0]["PARADA"].toString(), QStringLiteral("PLAZA"));
  EXPECT_EQ(cab[0]["TURNO"].toString(), QStringLiteral("MAÑANA"));
  EXPECT_EQ(cab[0]["HORA_IDA"].toString(), QStringLiteral("08:00"));
  EXPECT_EQ(cab[0]["HORA_VUELT"].toString(), QStringLiteral("14:50"));

  // Needs no new search: it takes the route, shift and trip still chosen in the form and ignores
  // the stop, so IVÁN appears too.
  f.ImprimirRutaClick();
  EXPECT_EQ(servicios.informes, (QStringList{"ALUMPARA.TLA", "ALUMPARR.TLA"}));
  EXPECT_EQ(column("TempAPa3", "RUTAORDEN", FolderKind::Workstation),
            (QStringList{"001001", "001002"}));
  const auto alumnos = rows("TempAPa4", FolderKind::Workstation);
  ASSERT_EQ(alumnos.size(), 3);
  // No pupil was given a RUTAORD_TV, so the listing itself wrote this value: the stop of the
  // chosen shift and trip, 001001 for LUIS and ANA and 001002 for IVÁN.
  for (const auto& a : alumnos)
    EXPECT_EQ(a["RUTAORD_TV"].toString(), a["RUTAORD_M"].toString());

  row("CENTRO", {{"NOMBRE", "IES Miguel de Cervantes"}});
  // Reads what ImprimirRutaClick prepared, so it must come after it. Under PLAZA, LUIS (EXPED 1)
  // precedes ANA (EXPED 3) although FUENTE sorts before O'DONNELL: the order is by EXPED, not by
  // surname.
  const auto doc =
      tav::common::GeneraInforme(p, tavtest::kProgramaConstruido + QStringLiteral("/ALUMPARR.TLA"));
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Ruta 1: NORTE", QString::fromUtf8("MAÑANA - IDA"), "Parada: PLAZA", "08:00",
              "O'DONNELL RUIZ, LUIS", "de la FUENTE GIL, ANA", "Parada: IGLESIA", "08:10",
              QString::fromUtf8("LÓPEZ MAS, IVÁN")}))
      << texto.toStdString();
}

}  // namespace
