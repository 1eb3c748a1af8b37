// The pupil's subjects: the course lists by option, enrolling through "Comunes" and "Optativas",
// the guards, deleting a subject with its grades and absences, the change of level, course or
// option done all at once or not at all, and the import of last year's failed subjects.
#include <QWidget>

#include "FormTestSupport.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/ficha/AsignaturasAlumno.h"

using namespace tav::pupils;
using formtest::rechazo;
using tav::data::TableDataset;
using tav::ui::Button;

namespace {

class Asignaturas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ASIGCUR", "ASIGNOM", "FALTASA",
                          "ALUMNOT", "EVALUACI"})
      create(t);
    // Stored out of plan order on purpose: the lists follow ORDEN.
    //            code    order  A    B
    plan("ESO", "1", "REL", 5, "", "C");
    plan("ESO", "1", "MAT", 1, "C", "c");
    plan("ESO", "1", "FRA", 3, "O", "e");
    plan("ESO", "1", "LEN", 2, "C", "C");
    plan("ESO", "1", "MUS", 4, "m", "x");
    plan("ESO", "2", "HIS", 1, "C", "C");
    row("EVALUACI", {{"CLAVE", "1EV"}, {"NIVEL", "ESO"}, {"TIPO", "1"}});
    row("EVALUACI", {{"CLAVE", "FO"}, {"NIVEL", "ESO"}, {"TIPO", "O"}});
  }

  void plan(const char* nivel, const char* curso, const char* cod, int orden, const char* a,
            const char* b) {
    const QString k = QString::fromLatin1(nivel) + curso;
    row("ASIGCUR", {{"CODASIG", cod},
                    {"NIV_CUR", k},
                    {"NIVCURASIG", k + cod},
                    {"ORDEN", orden},
                    {"OPC_A", a},
                    {"OPC_B", b}});
  }

  // A pupil saved in ALUMNOS and the record's datasets on him, the subjects' object made.
  void abrir(const QString& exped, const QString& nivel, const QString& curso,
             const QString& opcion, bool repite = false) {
    cerrar();
    row("ALUMNOS", {{"EXPED", exped},
                    {"NIVEL", nivel},
                    {"CURSO", curso},
                    {"OPCION", opcion},
                    {"REPITE", repite}});
    alumnos.reset(TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMNOS", "EXPED"));
    asignaturas.reset(TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMASG", "EXPED"));
    pendientes.reset(TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMASGP", "EXPED"));
    asignaturas->setMaster(alumnos.get(), {"EXPED"}, {"EXPED"});
    pendientes->setMaster(alumnos.get(), {"EXPED"}, {"EXPED"});
    ASSERT_TRUE(alumnos->findKey(exped));
    asig = std::make_unique<AsignaturasAlumno>(p, *alumnos, *asignaturas, *pendientes, &owner);
    asig->setElegirComunes([this](QWidget*, const QStringList& c) {
      ofrecidas = c;
      return comunesElegidas;
    });
    asig->setElegirOptativas([this](QWidget*, const QStringList& c) {
      ofrecidas = c;
      return optativasElegidas;
    });
    asig->CargarAlumno();
  }

  // The object and the datasets go before their tables are made afresh.
  void cerrar() {
    asig.reset();
    pendientes.reset();
    asignaturas.reset();
    alumnos.reset();
  }

  // The pupil's ALUMASG rows as "ASIG/TIPO/DIV".
  QStringList matricula(const QString& exped = "7") const {
    QStringList out;
    for (const auto& r : rows("ALUMASG"))
      if (r["EXPED"] == exped)
        out << r["ASIG"].toString() + "/" + r["TIPO"].toString() + "/" + r["DIV"].toString();
    return out;
  }
  // ASIG of the rows of a table, as "EXPED:ASIG".
  QStringList filas(const QString& tabla) const {
    QStringList out;
    for (const auto& r : rows(tabla)) out << r["EXPED"].toString() + ":" + r["ASIG"].toString();
    return out;
  }
  void matricular(const QStringList& codigos) {
    for (const QString& c : codigos) row("ALUMASG", {{"EXPED", "7"}, {"ASIG", c}, {"TIPO", "C"}});
    asignaturas->refresh();
    asig->CargarAlumno();
  }
  // Grades and absences of two subjects of the pupil and of another pupil's.
  void notasYFaltas() {
    for (const auto& [exped, a] : {std::pair{"7", "MAT"}, {"7", "LEN"}, {"8", "MAT"}}) {
      row("FALTASA", {{"EXPED", exped}, {"ASIG", a}, {"FALTA", 1}});
      row("ALUMNOT",
          {{"EXPED", exped}, {"ASIG", a}, {"EXPEDEVAL", QString(exped).leftJustified(6) + "1EV"}});
    }
  }

  QWidget owner;
  std::unique_ptr<TableDataset> alumnos, asignaturas, pendientes;
  std::unique_ptr<AsignaturasAlumno> asig;
  QStringList ofrecidas, comunesElegidas;
  OptativasElegidas optativasElegidas;
};

TEST_F(Asignaturas, LasListasDelCursoSiguenLaColumnaDeLaOpcionYElOrden) {
  struct Caso {
    const char* opcion;
    QStringList comunes, marcas, optativas;
  };
  const Caso casos[] = {
      // No option: the lists come from OPC_A.
      {"", {"MAT", "LEN"}, {"C", "C"}, {"FRA", "MUS"}},
      {"A", {"MAT", "LEN"}, {"C", "C"}, {"FRA", "MUS"}},
      {"B", {"MAT", "LEN", "REL"}, {"c", "C", "C"}, {"FRA"}},
      {"J", {}, {}, {}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.opcion);
    const QString exped = QString::number(++n);
    abrir(exped, "ESO", "1", c.opcion);
    EXPECT_EQ(asig->Comunes(), c.comunes);
    QStringList marcas;
    for (const QString& cod : asig->Comunes()) marcas << asig->MarcaComun(cod);
    EXPECT_EQ(marcas, c.marcas);
    EXPECT_EQ(asig->Optativas(), c.optativas);
    EXPECT_EQ(asig->Desplegable(), c.comunes + c.optativas);
  }
  // A course without a plan leaves every list empty.
  abrir("9", "ESO", "4", "A");
  EXPECT_TRUE(asig->Desplegable().isEmpty());
}

TEST_F(Asignaturas, ComunesMatriculaConLaMarcaDelPlanYNoRepite) {
  abrir("7", "ESO", "1", "B");
  comunesElegidas = {"LEN", "MAT"};
  EXPECT_EQ(asig->BotonComunes(), CampoIdentidad::Ninguno);
  EXPECT_EQ(ofrecidas, QStringList({"MAT", "LEN", "REL"}));
  // Upper-case "C": a common subject of the whole group; lower-case "c": taken as optional.
  EXPECT_EQ(matricula(), QStringList({"LEN/C/#", "MAT/O/"}));
  EXPECT_EQ(asig->AsignaturasDelAlumno(), QStringList({"LEN", "MAT"}));

  comunesElegidas = {"MAT", "REL"};
  asig->BotonComunes();
  EXPECT_EQ(matricula(), QStringList({"LEN/C/#", "MAT/O/", "REL/C/#"}));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Asignaturas, OptativasTomanElTipoDelPlanYLasEspecificasE) {
  abrir("7", "ESO", "1", "B");
  // FRA is marked "e" under option B; QUI has no plan row in the course.
  optativasElegidas = {{"FRA", "QUI"}, {"MUS"}};
  EXPECT_EQ(asig->BotonOptativas(), CampoIdentidad::Ninguno);
  EXPECT_EQ(ofrecidas, QStringList({"FRA"}));
  EXPECT_EQ(matricula(), QStringList({"FRA/E/", "QUI/-/", "MUS/E/"}));
  asig->BotonOptativas();
  EXPECT_EQ(matricula().size(), 3);
}

TEST_F(Asignaturas, SinNivelCursoUOpcionLosBotonesNoMatriculan) {
  struct Caso {
    const char *nivel, *curso, *opcion;
    CampoIdentidad foco;
  };
  const Caso casos[] = {
      {"", "1", "A", CampoIdentidad::Nivel},
      {"ESO", "", "", CampoIdentidad::Curso},
      // Without an option the lists use OPC_A, but nothing can be enrolled yet.
      {"ESO", "1", "", CampoIdentidad::Opcion},
  };
  int n = 0;
  for (const Caso& c : casos) {
    const QString exped = QString::number(++n);
    SCOPED_TRACE(exped.toStdString());
    abrir(exped, c.nivel, c.curso, c.opcion);
    sink->messages.clear();
    comunesElegidas = {"MAT"};
    optativasElegidas = {{"FRA"}, {}};
    ofrecidas.clear();
    EXPECT_EQ(asig->GuardaMatricula(), c.foco);
    EXPECT_EQ(asig->BotonComunes(), c.foco);
    EXPECT_EQ(asig->BotonOptativas(), c.foco);
    EXPECT_EQ(messages(), QStringList(3, AsignaturasAlumno::MensajeDefinirIdentidad));
    EXPECT_TRUE(ofrecidas.isEmpty());
    EXPECT_TRUE(matricula(exped).isEmpty());
  }
}

TEST_F(Asignaturas, NotasOFaltasBloqueanElCambioDeNivelCursoYOpcion) {
  struct Caso {
    const char* nombre;
    std::function<void(Asignaturas&)> prepara;
    bool bloquea;
  };
  const Caso casos[] = {
      {"nada", [](Asignaturas&) {}, false},
      {"otro alumno", [](Asignaturas& t) { t.row("FALTASA", {{"EXPED", "77"}}); }, false},
      {"falta", [](Asignaturas& t) { t.row("FALTASA", {{"EXPED", "7"}, {"ASIG", "MAT"}}); }, true},
      {"nota",
       [](Asignaturas& t) { t.row("ALUMNOT", {{"EXPEDEVAL", "7     FO"}, {"EXPED", "7"}}); },
       true},
      // A grade under a key that is no evaluation does not count.
      {"nota sin evaluación",
       [](Asignaturas& t) { t.row("ALUMNOT", {{"EXPEDEVAL", "7     ZZ"}, {"EXPED", "7"}}); },
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    cerrar();
    create("FALTASA");
    create("ALUMNOT");
    create("ALUMNOS");
    c.prepara(*this);
    abrir("7", "ESO", "1", "A");
    sink->messages.clear();
    EXPECT_EQ(asig->TieneNotasOFaltas(), c.bloquea);
    EXPECT_EQ(asig->PuedeCambiarIdentidad(true), !c.bloquea);
    EXPECT_EQ(messages(), c.bloquea ? QStringList{AsignaturasAlumno::MensajeConNotasOFaltas}
                                    : QStringList{});
    // An empty box may always be filled.
    EXPECT_TRUE(asig->PuedeCambiarIdentidad(false));
  }
}

TEST_F(Asignaturas, BorrarUnaAsignaturaSeLlevaSusNotasYFaltasTrasAvisar) {
  abrir("7", "ESO", "1", "A");
  matricular({"MAT", "LEN"});
  notasYFaltas();
  ASSERT_TRUE(asignaturas->locate("ASIG", "MAT"));

  sink->answers = {Button::Cancel};
  EXPECT_EQ(rechazo([&] { asig->BorrarAsignatura(); }), AsignaturasAlumno::MensajeAnuladoBorrado);
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].text, AsignaturasAlumno::MensajeBorrarAsignatura);
  EXPECT_EQ(sink->messages[0].defaultButton, Button::Cancel);  // Enter deletes nothing
  EXPECT_EQ(sink->messages[0].caption, "Atención");
  EXPECT_EQ(sink->messages[0].icon, tav::ui::Icon::Warning);
  EXPECT_EQ(matricula().size(), 2);
  EXPECT_EQ(filas("FALTASA").size(), 3);

  sink->answers = {Button::Ok};
  ASSERT_TRUE(asignaturas->locate("ASIG", "MAT"));
  asig->BorrarAsignatura();
  EXPECT_EQ(matricula(), QStringList({"LEN/C/"}));
  EXPECT_EQ(filas("FALTASA"), QStringList({"7:LEN", "8:MAT"}));
  EXPECT_EQ(filas("ALUMNOT"), QStringList({"7:LEN", "8:MAT"}));
  EXPECT_EQ(asig->AsignaturasDelAlumno(), QStringList({"LEN"}));

  // Part of deleting the whole pupil: no question, the pupil's cascade sees to the rest.
  asig->setBorrandoAlumno(true);
  asig->BorrarAsignatura();
  EXPECT_EQ(sink->messages.size(), 2);
  EXPECT_TRUE(matricula().isEmpty());
  EXPECT_EQ(filas("FALTASA"), QStringList({"7:LEN", "8:MAT"}));
}

TEST_F(Asignaturas, CambiarLaOpcionPreguntaUnaVezYBorraTodoONada) {
  struct Caso {
    const char* campo;
    const char* valor;
  };
  const Caso casos[] = {{"OPCION", "B"}, {"CURSO", "2"}, {"NIVEL", "BACH"}};
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    cerrar();
    for (const char* t : {"ALUMNOS", "ALUMASG", "FALTASA", "ALUMNOT"}) create(t);
    abrir("7", "ESO", "1", "A");
    matricular({"MAT", "LEN", "FRA"});
    notasYFaltas();
    sink->messages.clear();
    const QString antes = alumnos->field(c.campo)->asString();

    // Cancel: nothing deleted, the old value back in the box.
    alumnos->edit();
    sink->answers = {Button::Cancel};
    EXPECT_EQ(rechazo([&] { alumnos->field(c.campo)->setValue(c.valor); }),
              AsignaturasAlumno::MensajeAnuladoBorrado);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].text.contains("las 3 asignaturas")) << sink->messages[0].text.toStdString();
    EXPECT_EQ(alumnos->field(c.campo)->asString(), antes);
    EXPECT_EQ(matricula().size(), 3);
    EXPECT_EQ(filas("FALTASA").size(), 3);
    EXPECT_EQ(filas("ALUMNOT").size(), 3);

    // OK: one question, and every subject goes with its grades and absences.
    sink->answers = {Button::Ok};
    EXPECT_EQ(rechazo([&] { alumnos->field(c.campo)->setValue(c.valor); }), "");
    EXPECT_EQ(sink->messages.size(), 2);
    EXPECT_EQ(alumnos->field(c.campo)->asString(), c.valor);
    EXPECT_TRUE(matricula().isEmpty());
    EXPECT_EQ(filas("FALTASA"), QStringList({"8:MAT"}));
    EXPECT_EQ(filas("ALUMNOT"), QStringList({"8:MAT"}));
    EXPECT_TRUE(asig->AsignaturasDelAlumno().isEmpty());
    alumnos->post();
    // The lists now follow the new value.
    if (QString(c.campo) == "OPCION") {
      EXPECT_EQ(asig->Optativas(), QStringList({"FRA"}));
    }

    // With nothing left to delete a further change asks nothing.
    alumnos->edit();
    alumnos->field(c.campo)->setValue(antes);
    EXPECT_EQ(sink->messages.size(), 2);
    alumnos->cancel();
    ++n;
  }
  EXPECT_EQ(n, 3);
}

// The previous school year 2024 of centre "A" beside the current one, 2025.
class Pendientes : public Asignaturas {
 public:
  void SetUp() override {
    Asignaturas::SetUp();
    registrarCurso(2025, "A", kRutaDatos, true);
    anterior = p.Raiz.hostPath("C:\\TAV\\A2024", tav::core::InstallRoot::Parents::Create);
    QDir().mkpath(anterior);
    registrarCurso(2024, "A", "C:\\TAV\\A2024");
    for (const char* t : {"ALUMNOS", "NOTAS", "EVALUACI", "ALUMNOT", "ALUMNOTP"}) crear(t);
    filaAnterior("EVALUACI", {{"CLAVE", "FO"}, {"NIVEL", "ESO"}, {"TIPO", "O"}});
    filaAnterior("EVALUACI", {{"CLAVE", "FE"}, {"NIVEL", "ESO"}, {"TIPO", "E"}});
    filaAnterior("EVALUACI", {{"CLAVE", "PO"}, {"NIVEL", "PRI"}, {"TIPO", "O"}});
    for (const auto& [clave, aprobada] :
         {std::pair{"1", false}, {"2", false}, {"5", true}, {"9", true}})
      filaAnterior("NOTAS", {{"CLAVE", clave}, {"NIVTIP", "ESO1"}, {"APROBADA", aprobada}});
    // A failing grade of another level is no failure here.
    filaAnterior("NOTAS", {{"CLAVE", "X"}, {"NIVTIP", "PRI1"}, {"APROBADA", false}});
    // That year the pupil was in another level: its evaluations and grades do not count.
    filaAnterior("ALUMNOS", {{"EXPED", "7"}, {"NIVEL", "PRI"}, {"CURSO", "1"}});
    // Last year's course: the extraordinary evaluation has rows, so the ordinary one is ignored.
    nota("ALUMNOT", "FE", "MAT", "1");
    nota("ALUMNOT", "FE", "LEN", "5");
    nota("ALUMNOT", "FE", "ING", "2");
    nota("ALUMNOT", "FO", "HIS", "1");
    nota("ALUMNOT", "FE", "X", "X");
    // Pending subjects of earlier courses: only the ordinary evaluation has rows.
    nota("ALUMNOTP", "FO", "GEO", "1", "0");
    nota("ALUMNOTP", "FO", "BIO", "9", "0");
  }
  void crear(const char* tabla) {
    static const auto tablas = tav::common::loadTableSchemas();
    tav::dbf::Table::create(anterior + "/" + tabla + ".DBF",
                            tav::common::findTable(tablas, tabla, FolderKind::Data)->def);
  }
  void filaAnterior(const char* tabla, const QVariantMap& valores) {
    auto t = tav::dbf::Table::open(anterior + "/" + tabla + ".DBF");
    auto r = t->blank();
    for (auto it = valores.begin(); it != valores.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }
  void nota(const char* tabla, const char* eval, const char* a, const char* nota,
            const char* curso = nullptr) {
    QVariantMap v{{"EXPEDEVAL", QString("7     ") + eval}, {"EXPED", "7"}, {"ASIG", a},
                  {"NOT1", nota}};
    if (curso) v["CURSO"] = curso;
    filaAnterior(tabla, v);
  }
  QStringList pendientesGuardadas() const {
    QStringList out;
    for (const auto& r : rows("ALUMASGP"))
      out << r["EXPED"].toString() + ":" + r["ASIG"].toString() + ":" + r["CURSO"].toString();
    return out;
  }
  QString anterior;
};

TEST_F(Pendientes, QuienPasaDeCursoTraeLasSuspensasDelCursoYLasPendientesSeguidas) {
  abrir("7", "ESO", "2", "A");
  asig->BotonPendientes();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(pendientesGuardadas(), QStringList({"7:MAT:1", "7:ING:1", "7:GEO:0"}));
  EXPECT_EQ(asig->PendientesDelAlumno(), QStringList({"MAT", "ING", "GEO"}));
  // Twice adds nothing.
  asig->BotonPendientes();
  EXPECT_EQ(pendientesGuardadas().size(), 3);
}

TEST_F(Pendientes, QuienRepiteSoloTraeLasPendientesDeCursosAnteriores) {
  abrir("7", "ESO", "2", "A", true);
  asig->BotonPendientes();
  EXPECT_EQ(pendientesGuardadas(), QStringList({"7:GEO:0"}));
  // Nor does one who stays in the same course without being marked as repeating.
  cerrar();
  create("ALUMASGP");
  create("ALUMNOS");
  abrir("7", "ESO", "1", "A");
  asig->BotonPendientes();
  EXPECT_EQ(pendientesGuardadas(), QStringList({"7:GEO:0"}));
}

TEST_F(Pendientes, SinDatosSuficientesSeDetieneConSuMensaje) {
  struct Caso {
    const char* mensaje;
    std::function<void(Pendientes&)> prepara;
  };
  const Caso casos[] = {
      {"ERROR: No encuentro curso actual",
       [](Pendientes& t) {
         t.create("CONFIGUR", FolderKind::Workstation);
         t.registrarCurso(2024, "A", "C:\\TAV\\A2024");
       }},
      {"No existe curso anterior",
       [](Pendientes& t) {
         t.create("CONFIGUR", FolderKind::Workstation);
         t.registrarCurso(2025, "A", kRutaDatos, true);
         t.registrarCurso(2024, "B", "C:\\TAV\\A2024");
       }},
      // The pupil's level now has no ordinary evaluation in that year.
      {"Evaluaciones del curso anterior mal definidas",
       [](Pendientes& t) {
         t.crear("EVALUACI");
         t.filaAnterior("EVALUACI", {{"CLAVE", "FE"}, {"NIVEL", "ESO"}, {"TIPO", "E"}});
       }},
      {"No existen datos de este Alumno en el curso anterior",
       [](Pendientes& t) { t.crear("ALUMNOS"); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje);
    cerrar();
    create("ALUMNOS");
    c.prepara(*this);
    abrir("7", "ESO", "2", "A");
    sink->messages.clear();
    asig->BotonPendientes();
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.mensaje)});
    EXPECT_TRUE(pendientesGuardadas().isEmpty());
    cerrar();
    SetUp();  // the previous year as it was, for the next case
  }
}

}  // namespace
