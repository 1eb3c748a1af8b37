// New pupils' record numbers and the deletion of a pupil, checked on the tables afterwards: the
// numbers offered, a new pupil saved (keys, photograph row, the store advanced, a number another
// workstation took meanwhile), all or nothing on failure, the checks of the number and document,
// the delete cascade over every per-pupil table with the number given back, a deletion cut short
// and finished at start-up, and two processes enrolling at once.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "Instalacion.h"
#include "ProcesosALaVez.h"
#include "common/TrabajoPendiente.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/Mdx.h"
#include "core/UserError.h"
#include "pupils/ficha/AltaBajaAlumno.h"

using namespace tav::pupils;
using tav::common::ContextoPrincipal;
using tav::common::FolderKind;
using tav::dbf::OpenMode;
using tav::dbf::Table;

namespace {

// A row of the store: number, flagged.
struct Fila {
  // The number stays text, as the table holds it, and the comparison below is of text: "5" and
  // "05" would be two different rows.
  QString exped;
  bool ultimo = false;
  bool operator==(const Fila&) const = default;
};
// Found by GoogleTest through the namespace of Fila, so a failed comparison of stores prints rows
// such as 11* (flagged) instead of raw bytes.
void PrintTo(const Fila& f, std::ostream* os) {
  *os << f.exped.toStdString() << (f.ultimo ? "*" : "");
}
// Orders by value, since as text "1000" would come before "999". The vector is taken by value, so
// the caller's own is left alone. Text that is no whole number counts as 0 here.
QVector<Fila> ordenadas(QVector<Fila> filas) {
  std::sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
    return a.exped.toLongLong() < b.exped.toLongLong();
  });
  return filas;
}

// A school year 2025 of centre A with the tables the pupil record writes, empty.
struct Curso : tavtest::InstalacionTemporal {
  // Builds the installation on disk before the test body runs. A test adds rows afterwards, and
  // one that needs a table absent removes it itself.
  Curso() {
    for (const char* t :
         {"ALUMNOS", "EXPED", "ALUMASG", "ALUMASGP", "FALTASA", "ALUMNOT", "ALUMNOTP", "ALUMOBS",
          "DISCIPLI", "EXPEDIEN", "FACTURAC", "PAGADOR", "LIBROS_2", "VISITAS", "ASISTENT"})
      create(t);
    // FOTOS is kept in the photographs folder and not with the other tables, so whatever reads,
    // fills or removes it in these tests has to pass FolderKind::Photos; the default folder would
    // be the wrong place.
    create("FOTOS", FolderKind::Photos);
    registrarCurso(2025, "A", kRutaDatos, true);
  }
  // Adds to what the store already has and replaces nothing. An empty list touches no table, which
  // lets the "no store" case call it after EXPED has been removed.
  void almacen(const QVector<Fila>& filas) const {
    for (const Fila& f : filas) row("EXPED", {{"EXPED", f.exped}, {"ULTIMO", f.ultimo}});
  }
  // Reading the store also checks its index against the raw records: an empty text means that they
  // agree. Each comparison of the store in these tests is therefore a check of its index too. The
  // rows come back sorted by number, so the expected lists don't depend on where in the table a
  // row was written.
  QVector<Fila> almacen() const {
    auto t = Table::open(path("EXPED"), {OpenMode::ReadOnly});
    EXPECT_EQ(
        t->index()->check(t->recordCount(), [&](std::uint32_t n) { return t->read(n).raw(); }),
        QString());
    QVector<Fila> out;
    for (const auto& r : rows("EXPED")) out << Fila{r["EXPED"].toString(), r["ULTIMO"].toBool()};
    return ordenadas(out);
  }
  // The letter before the DNI keeps these pupils apart from one being entered, whose placeholder
  // DNI is the bare number: with pupil 10 saved as D10, a new 10 clashes by its number and not by
  // its document.
  void alumnos(const QStringList& expedientes) const {
    for (const QString& e : expedientes) row("ALUMNOS", {{"EXPED", e}, {"DNI", "D" + e}});
  }
  // The previous year 2024 of the centre, with pupils of these numbers.
  void anoAnterior(const QStringList& expedientes) const {
    cursoConAlumnos(2024, "A", expedientes);
  }
};

// A new pupil being entered as the form enters one: number and placeholder DNI offered.
struct AltaEnCurso {
  // Leaves the row appended but not posted: the values are in the dataset alone until
  // GuardaAlumnoNuevo saves them. The context has to outlive this object, because the dataset
  // keeps working on its databases.
  AltaEnCurso(ContextoPrincipal& p, const QString& exped) : ds(&p.Bases) {
    ds.setDatabaseName("TavDatos");
    ds.setTableName("ALUMNOS");
    ds.open();
    ds.append();
    // The DNI starts equal to the number. The saving tests rely on that to see the placeholder
    // change along with a number that had to be replaced.
    const QVariantMap valores{{"EXPED", exped},      {"DNI", exped},        {"TURNO", "M"},
                              {"NIVEL", "ESO"},      {"CURSO", "2"},        {"GRUPO", "B"},
                              {"APELLIDO1", "Ruiz"}, {"APELLIDO2", "Añón"}, {"NOMBRE", "Sofía"}};
    for (auto it = valores.begin(); it != valores.end(); ++it)
      ds.field(it.key())->setValue(it.value());
  }
  tav::data::TableDataset ds;
};

// Each case fills the store and the pupils, then compares the list with the number offered. They
// can differ: with 10 flagged and pupils 10 and 11 saved, the list still shows 10 but the offer is
// 12. With no flagged row, pupils 998, 1000 and 999 give 1001, and the free 5 is listed without
// being offered.
TEST(NumerosAlumnoNuevo, ListsTheStoreHighestFirstAndOffersTheNextNumber) {
  const struct {
    const char* caso;
    QVector<Fila> almacen;
    QStringList alumnos;
    QStringList lista;
    const char* ofrecido;
    QStringList omitidos;
  } casos[] = {
      {"the flagged number", {{"10", true}, {"5"}, {"7"}}, {"9"}, {"10", "7", "5"}, "10", {}},
      {"numbers, not text", {{"999"}, {"1000", true}}, {"998"}, {"1000", "999"}, "1000", {}},
      {"two flagged rows: the highest",
       {{"999", true}, {"1000", true}},
       {"999"},
       {"1000", "999"},
       "1000",
       {}},
      {"no flagged row: highest in use + 1", {{"5"}}, {"998", "1000", "999"}, {"5"}, "1001", {}},
      {"no store", {}, {"3"}, {}, "4", {}},
      {"a flagged number in use is passed over", {{"10", true}}, {"10", "11"}, {"10"}, "12", {}},
      {"no whole numbers are skipped and listed",
       {{"7B"}, {"10", true}},
       {"X", "9"},
       {"10"},
       "10",
       {"X", "7B"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Curso k;
    // Curso has already created EXPED, so the case without a store has to remove it. An empty
    // table would be a different case from a missing one.
    if (c.almacen.isEmpty()) Table::remove(k.path("EXPED"));
    k.almacen(c.almacen);
    k.alumnos(c.alumnos);
    const NumerosAlumnoNuevo n = NumerosParaAlumnoNuevo(k.p);
    EXPECT_EQ(n.Lista, c.lista);
    EXPECT_EQ(n.Ofrecido, c.ofrecido);
    // The order counts: the numbers skipped among the pupils come first, then those of the store,
    // so "X" goes before "7B". The notice joins them in that same order.
    EXPECT_EQ(n.Omitidos, c.omitidos);
    EXPECT_EQ(n.Aviso.isEmpty(), c.omitidos.isEmpty());
    if (!c.omitidos.isEmpty()) {
      EXPECT_EQ(n.Aviso, "Se omiten estos nº de expediente, que no son números enteros: " +
                             c.omitidos.join(", "));
    }
  }
}

// The number used leaves the store, and the flagged row ends above the numbers given. Typing 15
// when 10 is flagged leaves 10 as a free number and flags 16; typing 7, which was free, just takes
// its row away and 10 stays flagged; typing 3, which the store doesn't have, changes nothing
// there. Two flagged rows, 999 and 1000, end as the single 1001.
TEST(GuardaAlumnoNuevo, SavesTheRowWithItsKeysAndPhotographRowAndUpdatesTheStore) {
  const struct {
    const char* caso;
    QVector<Fila> almacen;
    QStringList alumnos;
    // What the form holds when it is saved, which may no longer be free: with pupil 10 already
    // saved and 11 flagged, a typed 10 is saved as 11 and the store moves on to 12.
    const char* tecleado;
    QVector<Fila> despues;
    const char* guardado;
  } casos[] = {
      {"the offered number",
       {{"10", true}, {"5"}, {"7"}},
       {"9"},
       "10",
       {{"5"}, {"7"}, {"11", true}},
       "10"},
      {"a free number", {{"10", true}, {"5"}, {"7"}}, {"9"}, "7", {{"5"}, {"10", true}}, "7"},
      {"above the offered one",
       {{"10", true}, {"5"}, {"7"}},
       {"9"},
       "15",
       {{"5"}, {"7"}, {"10"}, {"16", true}},
       "15"},
      {"below, not in the store",
       {{"10", true}, {"5"}, {"7"}},
       {"9"},
       "3",
       {{"5"}, {"7"}, {"10", true}},
       "3"},
      {"numbers, not text",
       {{"1000", true}, {"999"}},
       {"998"},
       "1000",
       {{"999"}, {"1001", true}},
       "1000"},
      {"two flagged rows become one",
       {{"999", true}, {"1000", true}},
       {"999"},
       "1000",
       {{"1001", true}},
       "1000"},
      {"no flagged row", {{"5"}}, {"9"}, "10", {{"5"}, {"11", true}}, "10"},
      {"taken by another workstation meanwhile",
       {{"11", true}},
       {"10"},
       "10",
       {{"12", true}},
       "11"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Curso k;
    k.almacen(c.almacen);
    k.alumnos(c.alumnos);
    AltaEnCurso alta(k.p, c.tecleado);
    const AltaAlumno a = GuardaAlumnoNuevo(k.p, alta.ds);
    EXPECT_EQ(a.Exped, c.guardado);
    EXPECT_EQ(k.almacen(), c.despues);
    const auto filas = k.rows("ALUMNOS");
    // Stops the case here if the row is missing, since the lines below read the last row, where
    // the new pupil was appended.
    ASSERT_EQ(filas.size(), c.alumnos.size() + 1);
    const auto& f = filas.last();
    EXPECT_EQ(f["EXPED"], c.guardado);
    EXPECT_EQ(f["DNI"], c.guardado);  // the placeholder follows the number
    // The keys are built from the fields typed: M, ESO, 2 and B give MESO2B. AAN joins surnames
    // and name with spaces, while TNCGAAN puts both together with no spaces at all.
    EXPECT_EQ(f["TNCG"], "MESO2B");
    EXPECT_EQ(f["AAN"], "Ruiz Añón Sofía");
    EXPECT_EQ(f["TNCGAAN"], "MESO2BRuizAñónSofía");
    EXPECT_EQ(k.column("FOTOS", "EXPED", FolderKind::Photos), QStringList{c.guardado});
    // Wrapped so that the characters are compared; a plain == on two const char* would compare
    // their addresses.
    if (QLatin1String(c.guardado) == QLatin1String(c.tecleado)) {
      EXPECT_EQ(a.Aviso, "");
    } else {
      EXPECT_EQ(a.Aviso,
                QStringLiteral("El nº de expediente %1 acaba de asignarse a otro alumno desde otro "
                               "puesto.\nEste alumno se ha guardado con el nº de expediente %2.")
                    .arg(c.tecleado, c.guardado));
    }
  }
}

TEST(GuardaAlumnoNuevo, AFailureLeavesEveryTableAsItWasAndTheRowStillBeingEntered) {
  // Besides the tables, this looks at the dataset: it must still be inserting, with the surname
  // typed, so that the user can correct the row and save it again without retyping.
  const auto sinCambios = [](Curso& k, AltaEnCurso& alta) {
    EXPECT_EQ(k.almacen(), (QVector<Fila>{{"10", true}}));
    EXPECT_TRUE(k.rows("ALUMNOS").isEmpty());
    EXPECT_TRUE(k.rows("FOTOS", FolderKind::Photos).isEmpty());
    EXPECT_EQ(alta.ds.state(), tav::data::DatasetState::Insert);
    EXPECT_EQ(alta.ds.field("APELLIDO1")->asString().trimmed(), "Ruiz");
  };
  {
    SCOPED_TRACE("the form's own check refuses the row");
    Curso k;
    k.almacen({{"10", true}});
    AltaEnCurso alta(k.p, "10");
    // Runs when the row is posted, so the refusal comes in the middle of the save and not before
    // it starts.
    alta.ds.beforePost = [](tav::data::TableDataset&) {
      throw tav::data::ValidationError("Falta la Ruta y/o la Parada del Transporte Escolar");
    };
    EXPECT_THROW(GuardaAlumnoNuevo(k.p, alta.ds), tav::data::ValidationError);
    sinCambios(k, alta);
    // Put right and saved again: everything happens once.
    alta.ds.beforePost = nullptr;
    // The same dataset is saved again. The store goes from 10 to 11 and there is one photograph
    // row, which shows that the refused attempt used up no number and left nothing behind.
    EXPECT_EQ(GuardaAlumnoNuevo(k.p, alta.ds).Exped, "10");
    EXPECT_EQ(k.almacen(), (QVector<Fila>{{"11", true}}));
    EXPECT_EQ(k.column("FOTOS", "EXPED", FolderKind::Photos), QStringList{"10"});
  }
  {
    SCOPED_TRACE("the photographs table is missing");
    Curso k;
    k.almacen({{"10", true}});
    Table::remove(k.path("FOTOS", FolderKind::Photos));
    AltaEnCurso alta(k.p, "10");
    EXPECT_THROW(GuardaAlumnoNuevo(k.p, alta.ds), tav::dbf::DbfError);
    // Created again, empty, before the check, because sinCambios reads FOTOS and couldn't do so
    // with the table gone.
    k.create("FOTOS", FolderKind::Photos);
    sinCambios(k, alta);
  }
}

// The store keeps the number after the last one given: a number whose next one needs seven digits
// is refused, with nothing written, rather than leave "1000000" cut to "100000" in the store.
TEST(GuardaAlumnoNuevo, ANumberWhoseNextOneDoesNotFitIsRefused) {
  const struct {
    const char* caso;
    QStringList alumnos;
    const char* tecleado;
    const char* mensaje;
  } casos[] = {
      {"the highest six-digit number typed", {}, "999999",
       "El nº de expediente 999999 es demasiado alto: el número siguiente no cabe en los seis "
       "dígitos del expediente. Use un nº de expediente no mayor que 999998."},
      {"every number above it taken", {"999999"}, "999998",
       "No quedan nº de expediente libres por encima del 999998: el siguiente no cabe en los seis "
       "dígitos del expediente."},
  };
  // In the first case the number after 999999 would be 1000000. In the second, 999998 is itself
  // free, but 999999 belongs to a pupil, so the next number to keep would again be 1000000. Both
  // are refused and the flagged 10 stays.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Curso k;
    k.almacen({{"10", true}});
    k.alumnos(c.alumnos);
    AltaEnCurso alta(k.p, c.tecleado);
    try {
      GuardaAlumnoNuevo(k.p, alta.ds);
      ADD_FAILURE() << "not refused";
    } catch (const tav::core::UserError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensaje));
    }
    EXPECT_EQ(k.almacen(), (QVector<Fila>{{"10", true}}));
    EXPECT_EQ(k.rows("ALUMNOS").size(), c.alumnos.size());
    EXPECT_TRUE(k.rows("FOTOS", FolderKind::Photos).isEmpty());
  }
  // The new numbers of a transfer stop at the same limit.
  Curso k;
  // One pupil can have 999998, because the 999999 that follows still fits. A second would need
  // 999999, whose next number has seven digits, so asking for two is refused as a whole.
  k.almacen({{"999998", true}});
  EXPECT_EQ(ExpedientesParaAlumnosNuevos(k.p, 1), QVector<qint64>{999998});
  EXPECT_THROW(ExpedientesParaAlumnosNuevos(k.p, 2), tav::core::UserError);
}

TEST(GuardaAlumnoNuevo, APhotographRowAlreadyThereIsNotDuplicated) {
  Curso k;
  k.almacen({{"10", true}});
  // The row 100 is a neighbour that starts with the same digits. Afterwards there must be one row
  // of each: the 10 already there is reused and the 100 is left as it was.
  k.row("FOTOS", {{"EXPED", "10"}}, FolderKind::Photos);
  k.row("FOTOS", {{"EXPED", "100"}}, FolderKind::Photos);
  AltaEnCurso alta(k.p, "10");
  GuardaAlumnoNuevo(k.p, alta.ds);
  EXPECT_EQ(k.column("FOTOS", "EXPED", FolderKind::Photos), (QStringList{"10", "100"}));
}

TEST(ComprobacionesAlumno, RecordNumberAndDocumentChecksSeeSavedRowsOnly) {
  Curso k;
  k.row("ALUMNOS", {{"EXPED", "12"}, {"DNI", "111A"}});
  k.row("ALUMNOS", {{"EXPED", "13"}, {"DNI", "222B"}});
  // Turns the checks that throw into a text that can be compared, empty when nothing was refused.
  // An exception of another type is not caught here and fails the test.
  const auto error = [&](auto&& comprobacion) -> QString {
    try {
      comprobacion();
    } catch (const tav::data::ValidationError& e) {
      return e.message();
    }
    return {};
  };
  const QString obligado = "ES OBLIGADO UN Nº DE EXPEDIENTE";
  const QString existe = "YA EXISTE OTRO ALUMNO CON IGUAL Nº DE EXPEDIENTE";
  EXPECT_EQ(error([&] { CompruebaExpedienteNuevo(k.p, "  "); }), obligado);
  EXPECT_EQ(error([&] { CompruebaExpedienteNuevo(k.p, "12"); }), existe);
  // The number is compared by value: "012" is the same record as the "12" saved.
  EXPECT_EQ(error([&] { CompruebaExpedienteNuevo(k.p, "012"); }), existe);
  EXPECT_EQ(error([&] { CompruebaExpedienteNuevo(k.p, "14"); }), "");
  EXPECT_EQ(error([&] { CompruebaExpedienteNuevo(k.p, "1"); }), "");  // not a prefix match

  // The last argument is the pupil's present number, so keeping one's own number is no clash.
  // Unlike the checks above, this one returns its message instead of throwing it.
  EXPECT_EQ(ProblemaExpediente(k.p, "12", "12"), "");
  EXPECT_EQ(ProblemaExpediente(k.p, "13", "12"), "Ya existe otro alumno con igual EXPEDIENTE");
  EXPECT_EQ(ProblemaExpediente(k.p, "14", "12"), "");

  EXPECT_EQ(error([&] { CompruebaDniNuevo(k.p, " ", "14"); }), "Es obligado un valor de DNI");
  EXPECT_EQ(error([&] { CompruebaDniNuevo(k.p, "111A", "14"); }),
            "YA EXISTE OTRO ALUMNO CON IGUAL DNI");
  // DNI 111A belongs to pupil 12, so it is refused for 14 but accepted for 12 itself.
  EXPECT_EQ(error([&] { CompruebaDniNuevo(k.p, "111A", "12"); }), "");
  EXPECT_EQ(error([&] { CompruebaDniNuevo(k.p, "999", "14"); }), "");

  EXPECT_EQ(ProblemaDni(k.p, "", "12"), "Es obligado un valor de DNI");
  EXPECT_EQ(ProblemaDni(k.p, "222B", "12"), "Ya existe otro alumno con igual DNI");
  EXPECT_EQ(ProblemaDni(k.p, "111A", "12"), "");
}

// Pupil 20 and pupil 21 with rows in every per-pupil table; 20 has two visits.
struct CursoConFichas : Curso {
  CursoConFichas() {
    for (const char* e : {"20", "21"}) {
      row("ALUMNOS", {{"EXPED", e}, {"DNI", QString("D") + e}});
      row("FOTOS", {{"EXPED", e}}, FolderKind::Photos);
      for (const char* a : {"LCL", "MAT"}) {
        row("ALUMASG", {{"EXPED", e}, {"ASIG", a}});
        row("FALTASA", {{"EXPED", e}, {"ASIG", a}});
        // EXPEDEVAL starts with the number padded with spaces to six characters, so pupil 20 gets
        // "20", four spaces and "1O".
        row("ALUMNOT",
            {{"EXPED", e}, {"ASIG", a}, {"EXPEDEVAL", QString(e).leftJustified(6) + "1O"}});
      }
      for (const char* t : {"ALUMASGP", "ALUMNOTP", "ALUMOBS", "DISCIPLI", "EXPEDIEN", "FACTURAC",
                            "PAGADOR", "LIBROS_2"})
        row(t, {{"EXPED", e}});
    }
    // Visits 1 and 3 are of pupil 20 and visit 2 of pupil 21. The ASISTENT rows carry a visit
    // number and no pupil, so the deletion has to find them through VISITAS.
    for (const auto& [visita, exped] : {std::pair{1, "20"}, {2, "21"}, {3, "20"}}) {
      row("VISITAS", {{"NUM_VISITA", visita}, {"EXPED", exped}});
      row("ASISTENT", {{"NUM_VISITA", visita}, {"NOMBRE", "Madre"}});
      row("ASISTENT", {{"NUM_VISITA", visita}, {"NOMBRE", "Tutor"}});
    }
  }
  // The record numbers left in each per-pupil table (ASISTENT: its visit numbers).
  QMap<QString, QStringList> quedan() const {
    QMap<QString, QStringList> out;
    for (const char* t :
         {"ALUMNOS", "ALUMASG", "ALUMASGP", "FALTASA", "ALUMNOT", "ALUMNOTP", "ALUMOBS", "DISCIPLI",
          "EXPEDIEN", "FACTURAC", "PAGADOR", "LIBROS_2", "VISITAS"})
      out[t] = column(t, "EXPED");
    out["FOTOS"] = column("FOTOS", "EXPED", FolderKind::Photos);
    out["ASISTENT"] = column("ASISTENT", "NUM_VISITA");
    return out;
  }
  // What quedan must return once 20 is gone. The two maps need the same tables as keys to be
  // equal. The tables by subject keep 21 twice, for LCL and MAT, and ASISTENT keeps the two people
  // of visit 2.
  static QMap<QString, QStringList> soloEl21() {
    QMap<QString, QStringList> out;
    for (const char* t : {"ALUMNOS", "ALUMASGP", "ALUMNOTP", "ALUMOBS", "DISCIPLI", "EXPEDIEN",
                          "FACTURAC", "PAGADOR", "LIBROS_2", "VISITAS", "FOTOS"})
      out[t] = QStringList{"21"};
    for (const char* t : {"ALUMASG", "FALTASA", "ALUMNOT"}) out[t] = QStringList{"21", "21"};
    out["ASISTENT"] = QStringList{"2", "2"};
    return out;
  }
};

TEST(BorraAlumno, DeletesThePupilFromEveryPerPupilTableAndGivesTheNumberBack) {
  CursoConFichas k;
  // The previous year decides whether the number goes back: its highest is 10, so 20 was given
  // this year. As 22 is the flagged number and not 21, the 20 returns as a free row without the
  // flag.
  k.anoAnterior({"5", "10"});
  k.almacen({{"22", true}});
  BorraAlumno(k.p, "20");
  EXPECT_EQ(k.quedan(), CursoConFichas::soloEl21());
  EXPECT_EQ(k.almacen(), (QVector<Fila>{{"20"}, {"22", true}}));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
}

TEST(BorraAlumno, AMissingOrLockedTableStopsBeforeAnythingIsDeleted) {
  {
    SCOPED_TRACE("a table missing");
    CursoConFichas k;
    k.almacen({{"22", true}});
    const auto antes = k.quedan();
    Table::remove(k.path("LIBROS_2"));
    EXPECT_THROW(BorraAlumno(k.p, "20"), tav::dbf::DbfError);
    // Put back with the same two rows it had, so that quedan can read it and the comparison with
    // the state before covers the other tables.
    k.create("LIBROS_2");
    k.row("LIBROS_2", {{"EXPED", "20"}});
    k.row("LIBROS_2", {{"EXPED", "21"}});
    EXPECT_EQ(k.quedan(), antes);
    EXPECT_EQ(k.almacen(), (QVector<Fila>{{"22", true}}));
    EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
  }
  {
    SCOPED_TRACE("a row of the pupil being edited elsewhere");
    CursoConFichas k;
    const auto antes = k.quedan();
    auto otro = Table::open(k.path("DISCIPLI"));
    // Record 1 of DISCIPLI is pupil 20's row, the first one written. The lock is held through a
    // second opening of the table, as another workstation would hold it, and released after the
    // comparison.
    otro->lockRecord(1);
    EXPECT_THROW(BorraAlumno(k.p, "20"), tav::dbf::DbfError);
    EXPECT_EQ(k.quedan(), antes);
    otro->unlockRecord(1);
  }
}

TEST(BorraAlumno, ADeletionCutShortIsFinishedAtTheNextStart) {
  CursoConFichas k;
  k.anoAnterior({"10"});
  k.almacen({{"22", true}});
  {
    // What a kill leaves: the record of the work, and the first tables done.
    tav::common::TrabajoPendiente trabajo(k.p.PathDatos, "BorraAlumno", {"20"});
    // Only the subjects are marked deleted before the block ends; the other tables still have
    // pupil 20. The record of the work outlives the block, and the start-up below goes by it.
    for (const char* t : {"ALUMASG"}) {
      auto tabla = Table::open(k.path(t));
      for (std::uint32_t n = 1; n <= tabla->recordCount(); ++n)
        if (tabla->read(n).value("EXPED").toString().trimmed() == "20") tabla->setDeleted(n, true);
    }
  }
  // The kinds of work have to be registered first, since the record on disk has just a name,
  // BorraAlumno, and its argument, 20.
  registrarTrabajos(k.p.Formularios);
  EXPECT_EQ(tav::common::CompletaTrabajosPendientes(k.p), QStringList());
  EXPECT_EQ(k.quedan(), CursoConFichas::soloEl21());
  // Giving the number back is part of the work finished at start-up, not just the deletion of the
  // rows.
  EXPECT_EQ(k.almacen(), (QVector<Fila>{{"20"}, {"22", true}}));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
}

TEST(DevuelveExpediente, OnlyANumberGivenThisYearGoesBackToTheStore) {
  const struct {
    const char* caso;
    // Absent and empty are different cases. With no previous year nothing is given back, as there
    // is no telling which numbers are new; with a previous year that had no pupils, 2 counts as
    // given this year and takes the flag from 3.
    std::optional<QStringList> anterior;  // the previous year's pupils; none: no previous year
    QVector<Fila> almacen;
    const char* borrado;
    QVector<Fila> despues;
  } casos[] = {
      {"no previous year", std::nullopt, {{"21", true}}, "20", {{"21", true}}},
      {"carried from last year", QStringList{"5", "25"}, {{"30", true}}, "20", {{"30", true}}},
      {"last year's highest as a number",
       QStringList{"99", "100"},
       {{"101", true}},
       "100",
       {{"101", true}}},
      {"the highest given: offered again",
       QStringList{"10"},
       {{"21", true}, {"15"}},
       "20",
       {{"15"}, {"20", true}}},
      {"the highest given, its row there",
       QStringList{"10"},
       {{"21", true}, {"20"}},
       "20",
       {{"20", true}}},
      {"another number: kept as free",
       QStringList{"10"},
       {{"22", true}},
       "20",
       {{"20"}, {"22", true}}},
      {"already free", QStringList{"10"}, {{"22", true}, {"20"}}, "20", {{"20"}, {"22", true}}},
      {"last year without pupils", QStringList{}, {{"3", true}}, "2", {{"2", true}}},
  };
  // The deleted number is compared by value with last year's highest: after 99 and 100, the 100 is
  // not new, though as text "99" would be the highest. A new number just below the flagged one
  // takes the flag, so 20 replaces 21; with 22 flagged, it is kept as a free row. A row already
  // there is not repeated.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Curso k;
    if (c.anterior) k.anoAnterior(*c.anterior);
    k.almacen(c.almacen);
    DevuelveExpediente(k.p, c.borrado);
    EXPECT_EQ(k.almacen(), c.despues);
  }
}

// Two workstations (two processes) enrolling 50 pupils each into one data folder at once.
TEST(AltaSimultanea, TwoProcessesEnrollingAtOnceGetDistinctNumbersAndKeepTheStoreWhole) {
  Curso k;
  k.almacen({{"1", true}});
  constexpr int kPorPuesto = 50;
  EXPECT_TRUE(tavtest::EnProcesosALaVez(2, [&](int puesto) {
    try {
      // Each process opens its own context on the same folders, so the two share nothing but the
      // tables on disk and their locks.
      ContextoPrincipal p(k.p.Raiz);
      k.apuntar(p);
      p.IdCentro = "A";
      p.Ano = 2025;
      for (int i = 0; i < kPorPuesto; ++i) {
        // The other process may take the number between this offer and the save. GuardaAlumnoNuevo
        // then gives another one, so the loop needs no retry.
        AltaEnCurso alta(p, NumerosParaAlumnoNuevo(p).Ofrecido);
        alta.ds.field("NOMBRE")->setValue(QString("P%1-%2").arg(puesto).arg(i));
        GuardaAlumnoNuevo(p, alta.ds);
      }
    } catch (const tav::core::UserError& e) {
      fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    return 0;
  }));

  const QStringList numeros = k.column("ALUMNOS", "EXPED");
  ASSERT_EQ(numeros.size(), 2 * kPorPuesto);
  std::set<qint64> distintos;
  for (const QString& n : numeros) distintos.insert(n.toLongLong());
  EXPECT_EQ(distintos.size(), std::size_t(2 * kPorPuesto));
  // With 100 distinct numbers starting from 1, a highest of 100 leaves no room for a gap.
  EXPECT_EQ(*distintos.rbegin(), 2 * kPorPuesto);  // no number lost: 1 .. 100
  EXPECT_EQ(k.almacen(), (QVector<Fila>{{QString::number(2 * kPorPuesto + 1), true}}));
  EXPECT_EQ(k.column("FOTOS", "EXPED", FolderKind::Photos).size(), 2 * kPorPuesto);
  std::set<QString> dnis;
  for (const QString& d : k.column("ALUMNOS", "DNI")) dnis.insert(d);
  // The placeholder DNI follows the number finally given, so two pupils offered the same number
  // still end with different documents.
  EXPECT_EQ(dnis.size(), std::size_t(2 * kPorPuesto));
  auto t = Table::open(k.path("ALUMNOS"), {OpenMode::ReadOnly});
  EXPECT_EQ(t->index()->check(t->recordCount(), [&](std::uint32_t n) { return t->read(n).raw(); }),
            QString());
}

}  // namespace
