// Pre-enrolment rules: the stored keys of an application, the allocation of places with its draw,
// the transfer of admitted applicants into ALUMNOS (record numbers from the store, the pupil keys,
// a kill in the middle finished at the next start), and the scratch tables of the counts and
// listings checked against counts made here, with the listings printed to PDF.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <chrono>
#include <thread>

#include "pupils/ficha/AltaBajaAlumno.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "pupils/matricula/Preinscripcion.h"
#include "common/ClavesAlumno.h"
#include "common/Listados.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace {

using tav::dbf::Table;
using namespace tav::pupils;

// One application as the fixture writes it.
struct Sol {
  int numero;
  const char* turno;
  const char* nivel;
  const char* curso;
  const char* ap1;
  // The members from here on have defaults, so a test may stop after the fifth value. Initialisers
  // are positional: changing the order of the members silently changes the meaning of the
  // applications written below.
  double total = 0;
  // "A" is admitted. The listings treat any other value used here, "E", "L" or blank, as not
  // admitted.
  const char* admitido = "";
  // "A" and "L" separate the two processes: the listing of kind 2 takes the first and that of kind
  // 3 the second.
  const char* proceso = "A";
  const char* colegio = "";
  // Left empty, the transfer makes one from the key and the number.
  const char* dni = "";
  // An application already marked here is passed over by the transfer, whatever its total.
  bool transfer = false;
  int anno = 2026;
};

// The helpers that write rows are static and take the installation, so that a test which builds
// several of its own can use them too; the member versions pass on this one.
class Preins : public tavtest::Instalacion {
 protected:
  void SetUp() override { preparar(*this); }

  static void preparar(tavtest::InstalacionTemporal& i) {
    for (const char* t : {"PETICION", "VACANTES", "ALUMNOS", "EXPED", "CENTRO", "COLEGIOS"})
      i.create(t);
    i.create("FOTOS", FolderKind::Photos);
    i.row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"},
                     {"SECRETARIO", "LUIS PRIETO"}});
  }

  // The key is built with ClaveTNC, the rule the applications' keys must agree with, so a place
  // and its applications meet under the same TNC.
  static void plaza(tavtest::InstalacionTemporal& i, const char* t, const char* n, const char* c,
                    int plazas) {
    i.row("VACANTES", {{"TURNO", t}, {"NIVEL", n}, {"CURSO", c}, {"PLAZAS", plazas},
                       {"TNC", ClaveTNC(t, n, c)}});
  }
  // Second surname, name and the personal data are the same for all. The parent's name and surname
  // carry blanks around them on purpose, so that the transfer can be seen to trim them.
  static void solicitud(tavtest::InstalacionTemporal& i, const Sol& s) {
    const ClavesPeticion k = ClavesDePeticion(s.turno, s.nivel, s.curso, s.ap1, "RUIZ", "ANA");
    i.row("PETICION",
          {{"NUMERO", s.numero}, {"ANNO", s.anno}, {"TURNO", s.turno}, {"NIVEL", s.nivel},
           {"CURSO", s.curso}, {"TNC", k.TNC}, {"AAN", k.AAN}, {"TNCAAN", k.TNCAAN},
           {"APELLIDO1", s.ap1}, {"APELLIDO2", "RUIZ"}, {"NOMBRE", "ANA"}, {"TOTAL", s.total},
           {"ADMITIDO", s.admitido}, {"PROCESO", s.proceso}, {"CENTROPROC", s.colegio},
           {"DNI", s.dni}, {"TRANSFER", s.transfer}, {"SEXO", "M"},
           {"FENAC", QDate(2014, 5, 3)}, {"NOMPADRE", " JUAN "}, {"APELLPADRE", "SOTO  "},
           {"DIRECCION", "MAYOR 3"}, {"LOCALIDAD", "TOLEDO"}, {"CP", "45001"}});
  }
  void plaza(const char* t, const char* n, const char* c, int plazas) {
    plaza(*this, t, n, c, plazas);
  }
  void solicitud(const Sol& s) { solicitud(*this, s); }

  // Field of the applications by number.
  QMap<int, QString> porNumero(const char* campo) const {
    // Keyed by number, so the expected values do not depend on the order in which the rows were
    // written.
    QMap<int, QString> out;
    for (const auto& r : rows("PETICION"))
      out[r["NUMERO"].toInt()] = r[campo].toString();
    return out;
  }
};

TEST(ClavesPeticion, KeysRunTogetherAndAreCutToTheirWidths) {
  // Trailing blanks, as fixed-width fields have them, must not end up inside the keys.
  const ClavesPeticion k = ClavesDePeticion("D", "ESO  ", "1  ", "GARCIA ", "LOPEZ", "ANA");
  EXPECT_EQ(k.TNC, "DESO1");
  EXPECT_EQ(k.AAN, "GARCIALOPEZANA");
  EXPECT_EQ(k.TNCAAN, "DESO1GARCIALOPEZANA");
  const QString largo(25, 'X');
  const ClavesPeticion c = ClavesDePeticion("D", "BACH", "2", largo, largo, QString(20, 'N'));
  EXPECT_EQ(c.AAN, largo + largo);           // 50
  // 6 of the key + 25 + 25 + 20 make 76, cut to 59. Just three letters of the name remain,
  // although AAN, cut at 50, has none.
  EXPECT_EQ(c.TNCAAN.size(), 59);
  EXPECT_TRUE(c.TNCAAN.startsWith("DBACH2XXX"));
  EXPECT_EQ(DniDeSolicitud("D", "ESO", "1", 15), "DESO115");
  // BACH2 followed by 1234567 has 12 characters; the last two digits are dropped.
  EXPECT_EQ(DniDeSolicitud("", "BACH", "2", 1234567), "BACH212345");  // cut at 10
}

TEST(FechaIngreso, SeptemberToDecemberGivesSeptemberOtherwiseJuly) {
  // The year comes from the first argument and only the month from the date: a day in October 2009
  // still gives 2010.
  EXPECT_EQ(FechaIngreso(2010, QDate(2009, 10, 7)), QDate(2010, 9, 1));
  EXPECT_EQ(FechaIngreso(2010, QDate(2010, 5, 20)), QDate(2010, 7, 1));
  // This line and the next stand on the two sides of the change, 1 September and 31 August.
  EXPECT_EQ(FechaIngreso(2010, QDate(2010, 9, 1)), QDate(2010, 9, 1));
  EXPECT_EQ(FechaIngreso(2010, QDate(2010, 8, 31)), QDate(2010, 7, 1));
  // Year 0 is refused instead of giving an invalid date.
  EXPECT_THROW(FechaIngreso(0, QDate(2010, 5, 20)), tav::core::UserError);
}

TEST_F(Preins, PlacesEnoughAdmitEveryApplicantInDescendingTotal) {
  plaza("D", "ESO", "1", 3);
  solicitud({1, "D", "ESO", "1", "BAJO", 2.5});
  solicitud({2, "D", "ESO", "1", "ALTO", 9});
  // Already marked "E": an allocation with places enough overwrites the mark with "A".
  solicitud({3, "D", "ESO", "1", "MEDIO", 6.5, "E"});
  solicitud({4, "D", "ESO", "2", "OTRO", 7});  // another course: untouched
  const Plaza pl = *BuscaPlaza(p, "DESO1");
  // An empty text means that the allocation was made; otherwise the text says why it was not.
  EXPECT_EQ(Adjudica(p, pl), QString());
  EXPECT_EQ(porNumero("ADMITIDO"), (QMap<int, QString>{{1, "A"}, {2, "A"}, {3, "A"}, {4, ""}}));
  // Order numbers follow the totals: 9 is first, 6.5 second and 2.5 third. Number 4 belongs to
  // another key and keeps its field blank.
  EXPECT_EQ(porNumero("NUM_ORDEN"), (QMap<int, QString>{{1, "3"}, {2, "1"}, {3, "2"}, {4, ""}}));
  EXPECT_EQ(CuentaDe(p, pl).Adjudicadas, 3);

  AnulaAdjudicacion(p, pl);
  EXPECT_EQ(porNumero("ADMITIDO"), (QMap<int, QString>{{1, ""}, {2, ""}, {3, ""}, {4, ""}}));
  // Cancelling writes 0 in the order number instead of blanking it, so number 4, never touched,
  // can still be told apart.
  EXPECT_EQ(porNumero("NUM_ORDEN"), (QMap<int, QString>{{1, "0"}, {2, "0"}, {3, "0"}, {4, ""}}));
  EXPECT_EQ(CuentaDe(p, pl).Adjudicadas, 0);
}

TEST_F(Preins, MoreApplicationsThanPlacesCallForTheDrawAndChangeNothing) {
  plaza("D", "ESO", "1", 3);
  plaza("", "BACH", "1", 0);
  // Number 1 comes in already admitted, to show that a refused allocation does not clear earlier
  // marks either.
  for (int n = 1; n <= 4; ++n) solicitud({n, "D", "ESO", "1", "EMPATE", 5, n == 1 ? "A" : ""});
  solicitud({9, "", "BACH", "1", "SOLO", 5});
  const auto antes = rows("PETICION");
  EXPECT_EQ(Adjudica(p, *BuscaPlaza(p, "DESO1")),
            "En DESO1 hay más solicitudes que plazas. Debe procederse al Sorteo ");
  EXPECT_EQ(Adjudica(p, *BuscaPlaza(p, "BACH1")), "No hay plazas vacantes en BACH1");
  AnulaAdjudicacion(p, *BuscaPlaza(p, "BACH1"));  // no places: nothing
  EXPECT_EQ(rows("PETICION"), antes);
  // The one admission that was there before the refused allocation is still counted.
  EXPECT_EQ(CuentaDe(p, *BuscaPlaza(p, "DESO1")).Adjudicadas, 1);
  EXPECT_FALSE(BuscaPlaza(p, "NESO4").has_value());
}

// ---- transfer ----

// The record-number store as (number, flagged) pairs.
QList<QPair<QString, bool>> almacen(const tavtest::InstalacionTemporal& i) {
  QList<QPair<QString, bool>> out;
  for (const auto& r : i.rows("EXPED")) out << qMakePair(r["EXPED"].toString(), r["ULTIMO"].toBool());
  // Sorted as text, so "1253" comes before "40"; the expected lists are written in that order.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Preins, TransferMakesPupilsWithTheStoresNumbersAndTheirKeys) {
  plaza("D", "ESO", "1", 5);
  row("ALUMNOS", {{"EXPED", "1250"}, {"DNI", "11111111A"}});
  row("ALUMNOS", {{"EXPED", "99"}, {"DNI", "22222222B"}});
  // The flagged row is the next number to give out, not the last one given: the first pupil made
  // takes 1251 itself.
  row("EXPED", {{"EXPED", "1251"}, {"ULTIMO", true}});
  row("EXPED", {{"EXPED", "40"}, {"ULTIMO", false}});  // a free number stays free
  solicitud({7, "D", "ESO", "1", "SINDNI", 8, "A"});
  solicitud({8, "D", "ESO", "1", "SEGUNDO", 6, "A", "A", "", "33333333C"});
  // Admitted, but its DNI belongs to the first pupil above: it is reported, gets no number and
  // stays untransferred.
  solicitud({9, "D", "ESO", "1", "REPETIDO", 5, "A", "A", "", "11111111A"});  // already a pupil
  // The second highest total of all, yet not admitted, so it must not be taken.
  solicitud({10, "D", "ESO", "1", "ESPERA", 9, "E"});
  solicitud({11, "D", "ESO", "1", "HECHA", 9.5, "A", "A", "", "", true});

  const Transferencia t = TransfiereSolicitudes(p, *BuscaPlaza(p, "DESO1"), QDate(2026, 5, 4));
  EXPECT_EQ(t.Transferidas, 2);
  EXPECT_EQ(t.DniRepetidos, QStringList{"11111111A"});
  EXPECT_EQ(t.Expedientes, (QStringList{"1251", "1252"}));  // by descending total
  // Two numbers were given out, so the flagged row moves from 1251 to 1253.
  EXPECT_EQ(almacen(*this), (QList<QPair<QString, bool>>{{"1253", true}, {"40", false}}));
  EXPECT_EQ(porNumero("TRANSFER"),
            (QMap<int, QString>{{7, "true"}, {8, "true"}, {9, "false"}, {10, "false"},
                                {11, "true"}}));
  // Each new pupil also gets a row in the photos table under the same number.
  EXPECT_EQ(column("FOTOS", "EXPED", FolderKind::Photos), (QStringList{"1251", "1252"}));

  const auto alumnos = rows("ALUMNOS");
  ASSERT_EQ(alumnos.size(), 4);
  // The two pupils written at the start come first, so index 2 is the first one made: application
  // 7, with 8 points.
  const QVariantMap& a = alumnos[2];
  EXPECT_EQ(a["EXPED"], "1251");
  // Application 7 has no DNI, so it is made from DESO1 and its number 7.
  EXPECT_EQ(a["DNI"], "DESO17");
  EXPECT_EQ(a["APELLIDO1"], "SINDNI");
  // The transfer runs in May, which gives 1 July of the application's year.
  EXPECT_EQ(a["F_INGRESO"].toDate(), QDate(2026, 7, 1));
  EXPECT_EQ(a["FENAC"].toDate(), QDate(2014, 5, 3));
  EXPECT_EQ(a["ANO"].toInt(), 2026);
  // Joined from " JUAN " and "SOTO  " with the blanks around them removed.
  EXPECT_EQ(a["CORREONOM"], "JUAN SOTO");
  // Not a copy of the applicant's SEXO, which is "M" in these rows.
  EXPECT_EQ(a["CORREOSEXO"], "H");
  EXPECT_EQ(a["CORREODOM"], "MAYOR 3");
  EXPECT_EQ(a["GRUPO"].toString(), "");
  // The group is empty because a new pupil has none yet; the expected keys come from the rule the
  // pupils' table uses.
  const auto claves = tav::common::ClavesAlumno::De({"D", "ESO", "1", "", "SINDNI", "RUIZ", "ANA"});
  EXPECT_EQ(a["TNCG"], claves.TNCG);
  EXPECT_EQ(a["AAN"], claves.AAN);
  EXPECT_EQ(a["TNCGAAN"], claves.TNCGAAN);
  EXPECT_EQ(alumnos[3]["EXPED"], "1252");
  EXPECT_EQ(alumnos[3]["DNI"], "33333333C");
  // A finished transfer leaves no record of pending work, so the next start has nothing to
  // complete.
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());

  // A second run: only what is not admitted is left untransferred.
  const Transferencia otra = TransfiereSolicitudes(p, *BuscaPlaza(p, "DESO1"), QDate(2026, 5, 4));
  // Number 9 is tried again and again refused for its DNI; the rest are transferred or not
  // admitted.
  EXPECT_EQ(otra.Transferidas, 0);
  EXPECT_EQ(rows("ALUMNOS").size(), 4);
}

TEST_F(Preins, TransferWithAnEmptyPupilTableStartsAtOne) {
  plaza("", "BACH", "1", 2);
  solicitud({1, "", "BACH", "1", "PRIMERO", 3, "A"});
  solicitud({2, "", "BACH", "1", "SEGUNDO", 2, "A"});
  // With neither pupils nor a stored number, numbering begins at 1 and again follows the totals.
  EXPECT_EQ(TransfiereSolicitudes(p, *BuscaPlaza(p, "BACH1"), QDate(2026, 10, 1)).Expedientes,
            (QStringList{"1", "2"}));
  EXPECT_EQ(rows("ALUMNOS")[0]["F_INGRESO"].toDate(), QDate(2026, 9, 1));
}

TEST_F(Preins, ATransferThatCannotBeDoneWholeWritesNothing) {
  const struct {
    const char* caso;
    // Spoils one thing in an installation that could otherwise be transferred.
    std::function<void(tavtest::InstalacionTemporal&)> estropea;
    // nullptr accepts any error, for the case where only the failure matters and not its text.
    const char* mensaje;
  } casos[] = {
      {"a record number that is no number",
       [](tavtest::InstalacionTemporal& k) { k.row("ALUMNOS", {{"EXPED", "12A"}}); },
       "'12A' no es un valor entero válido"},
      {"an application without a valid year",
       [](tavtest::InstalacionTemporal& k) { solicitud(k, {5, "D", "ESO", "1", "SINANO", 1, "A", "A", "", "", false, 0}); },
       "La solicitud nº 5 (SINANO RUIZ, ANA) no tiene un año de ingreso válido en el campo ANNO: "
       "«0». Corríjalo y vuelva a transferir; no se ha transferido ninguna solicitud."},
      {"a table missing", [](tavtest::InstalacionTemporal& k) { Table::remove(k.path("FOTOS", FolderKind::Photos)); },
       nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A new installation for each case, so that the damage of one does not reach the next.
    tavtest::InstalacionTemporal k;
    preparar(k);
    plaza(k, "D", "ESO", "1", 5);
    k.row("ALUMNOS", {{"EXPED", "10"}});
    k.row("EXPED", {{"EXPED", "11"}, {"ULTIMO", true}});
    // This valid application has the higher total and comes first. A transfer that wrote as it
    // went along would have stored it before meeting the bad one.
    solicitud(k, {1, "D", "ESO", "1", "BUENA", 9, "A"});
    c.estropea(k);
    // Taken after the damage, because that too may add rows, and before the transfer.
    const auto alumnos = k.rows("ALUMNOS");
    const auto peticion = k.rows("PETICION");
    try {
      TransfiereSolicitudes(k.p, *BuscaPlaza(k.p, "DESO1"), QDate(2026, 5, 4));
      // Reached only if nothing was thrown; without it a transfer that went through would not be
      // reported here.
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      if (c.mensaje) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensaje));
      }
    }
    EXPECT_EQ(k.rows("ALUMNOS"), alumnos);
    EXPECT_EQ(k.rows("PETICION"), peticion);
    // Number 11 is still the next one: a failed transfer uses up none.
    EXPECT_EQ(almacen(k), (QList<QPair<QString, bool>>{{"11", true}}));
    // No pending record either, or the next start would finish a transfer that was reported as
    // failed.
    EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
  }
}

// A transfer of 40 applicants killed (SIGKILL) at moments spread over its run, then the start-up
// recovery: every table is either as before or as after a whole transfer.
TEST(TransferenciaInterrumpida, AKillAtAnyMomentIsFinishedAtStartUpOrLeavesEverythingAsItWas) {
  constexpr int kSolicitudes = 40;
  // Thirty pupils numbered 1 to 30 with 31 as the next number, so a whole transfer of 40 must end
  // with 70 pupils and 71 in the store. The applications carry no DNI, so each gets its own from
  // its number and none is refused as repeated.
  const auto prepara = [](tavtest::InstalacionTemporal& k) {
    for (const char* t : {"PETICION", "VACANTES", "ALUMNOS", "EXPED"}) k.create(t);
    k.create("FOTOS", tav::common::FolderKind::Photos);
    k.row("VACANTES", {{"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"PLAZAS", 50},
                       {"TNC", "DESO1"}});
    for (int n = 1; n <= 30; ++n) k.row("ALUMNOS", {{"EXPED", QString::number(n)}});
    k.row("EXPED", {{"EXPED", "31"}, {"ULTIMO", true}});
    for (int n = 1; n <= kSolicitudes; ++n)
      k.row("PETICION", {{"NUMERO", n}, {"ANNO", 2026}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                         {"CURSO", "1"}, {"TNC", "DESO1"}, {"APELLIDO1", QString("AP%1").arg(n)},
                         {"NOMBRE", "N"}, {"TOTAL", n % 10}, {"ADMITIDO", "A"}});
  };
  // The transfer in a child process, killed `espera` microseconds after it started or, with
  // `trasRegistro`, after its record of pending work appeared; never killed when `espera` is
  // negative. Returns the microseconds from that moment to the child's end.
  const auto enHijo = [](tavtest::InstalacionTemporal& k, qint64 espera, bool trasRegistro) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      // The child has to leave through _exit on both paths. Otherwise it would carry on with the
      // rest of the test as a second copy and run the destructors of objects that belong to the
      // parent.
      try {
        // The child builds its own context over the same folder instead of using the one inherited
        // through fork.
        tav::common::ContextoPrincipal p(k.p.Raiz);
        k.apuntar(p);
        TransfiereSolicitudes(p, *BuscaPlaza(p, "DESO1"), QDate(2026, 5, 4));
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int estado = 0;
    bool terminado = false;
    if (trasRegistro) {
      const QDir pendiente(QDir(k.p.PathDatos).filePath("PENDIENTE"));
      // Waits until the record of pending work appears in its folder, looking every 20
      // microseconds so that the kill can fall close to the start of the writes.
      while (pendiente.entryList(QDir::Files).isEmpty()) {
        // A quick child may finish, and its record be gone, between two looks; without this check
        // the loop would never end. waitpid has then already collected the child, so terminado
        // keeps the code below from signalling or waiting for that process id again.
        if (::waitpid(hijo, &estado, WNOHANG) == hijo) {
          terminado = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    }
    // The clock starts at the fork or, when waiting for the record, once it was seen, so the
    // result can be used as the span for later waits.
    QElapsedTimer reloj;
    reloj.start();
    if (!terminado) {
      if (espera >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(espera));
        ::kill(hijo, SIGKILL);
      }
      ::waitpid(hijo, &estado, 0);
    }
    // A child ended by SIGKILL did not exit normally and passes; what fails here is an exit code
    // other than 0, which the child gives when the transfer throws.
    EXPECT_FALSE(WIFEXITED(estado) && WEXITSTATUS(estado) != 0) << "the transfer failed";
    return reloj.nsecsElapsed() / 1000;
  };
  // How long a whole run in a child takes here, and its writes after the record, to spread the
  // kills over them.
  qint64 duracion = 0, escritura = 0;
  {
    tavtest::InstalacionTemporal k;
    prepara(k);
    duracion = enHijo(k, -1, false);
    // The run that sets the timing is also checked to be complete, as the waits below are
    // fractions of it.
    ASSERT_EQ(k.column("ALUMNOS", "EXPED").size(), 30 + kSolicitudes);
  }
  {
    tavtest::InstalacionTemporal k;
    prepara(k);
    escritura = enHijo(k, -1, true);
  }
  int enteras = 0, intactas = 0, terminadasAlArrancar = 0;
  // The first eight waits are 0/6 to 7/6 of the measured run: attempt 0 kills at once, while
  // attempts 6 and 7 wait the full time or longer and may let it finish. The other eight go from 0
  // to 7/8 of the time spent after the record appeared.
  for (int intento = 0; intento < 16; ++intento) {
    SCOPED_TRACE(intento);
    tavtest::InstalacionTemporal k;
    prepara(k);
    // Half the kills over the whole run, half over its writes.
    if (intento < 8)
      enHijo(k, duracion * intento / 6, false);
    else
      enHijo(k, escritura * (intento - 8) / 8, true);

    // A new context over the same folder plays the part of the next program start.
    tav::common::ContextoPrincipal arranque(k.p.Raiz);
    k.apuntar(arranque);
    // The pre-enrolment jobs are registered before the recovery runs, so that it can find the one
    // that completes a transfer.
    registrarTrabajosPreinscripcion(arranque.Formularios);
    // Counted before the recovery, which removes the records; a count taken later would be zero.
    terminadasAlArrancar += int(!tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
    EXPECT_EQ(tav::common::CompletaTrabajosPendientes(arranque), QStringList());
    EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());

    const auto alumnos = k.column("ALUMNOS", "EXPED");
    const auto transferidas = k.column("PETICION", "TRANSFER");
    const auto fotos = k.column("FOTOS", "EXPED", tav::common::FolderKind::Photos);
    // The number of pupils decides which outcome this was, and the other tables must then all tell
    // the same story: a mixture fails in either branch.
    if (alumnos.size() == 30) {
      ++intactas;
      EXPECT_FALSE(transferidas.contains("true"));
      EXPECT_TRUE(fotos.isEmpty());
      EXPECT_EQ(almacen(k), (QList<QPair<QString, bool>>{{"31", true}}));
    } else {
      ++enteras;
      EXPECT_EQ(alumnos.size(), 30 + kSolicitudes);
      // As a set, the numbers show that none was given twice, which the count alone would not
      // reveal.
      EXPECT_EQ(QSet<QString>(alumnos.begin(), alumnos.end()).size(), 30 + kSolicitudes);
      EXPECT_FALSE(transferidas.contains("false"));
      EXPECT_EQ(fotos.size(), kSolicitudes);
      EXPECT_EQ(almacen(k), (QList<QPair<QString, bool>>{{"71", true}}));
      // The indexes of what was written are whole again: every pupil found by his number.
      auto tabla = Table::open(k.path("ALUMNOS"));
      // Read through the EXPED index and not in table order, so a pupil left out of the index
      // would make the count fall short of 70.
      tav::dbf::Cursor porExped(*tabla, "EXPED");
      EXPECT_EQ(porExped.snapshot().size(), 30 + kSolicitudes);
      // Only numbers above 30 come from the transfer; the thirty prepared pupils were written
      // without keys.
      for (const auto& r : k.rows("ALUMNOS"))
        if (r["EXPED"].toInt() > 30) {
          EXPECT_FALSE(r["TNCGAAN"].toString().isEmpty());
        }
    }
  }
  // Both outcomes are met over the runs (the first kill comes before the work starts), and
  // some kills cut the writes short.
  EXPECT_GT(intactas, 0);
  EXPECT_GT(enteras, 0);
  // Without at least one kill between the record and the end of the writes, the recovery would
  // never have been put to work and the test would prove little.
  EXPECT_GT(terminadasAlArrancar, 0);
  RecordProperty("terminadas_al_arrancar", terminadasAlArrancar);
}

// ---- counts and listings ----

class PreinsListados : public Preins {
 protected:
  // The base comes first because it creates the table the applications go into. The templates are
  // copied into the program folder, where the printing test reads them.
  void SetUp() override {
    Preins::SetUp();
    for (const Sol& s : kSolicitudes) solicitud(s);
    for (const QString& f :
         QDir(tavtest::kProgramaConstruido).entryList({QStringLiteral("*.TLR")}, QDir::Files))
      QFile::copy(QDir(tavtest::kProgramaConstruido).filePath(f), p.PathPrograma + f);
  }
  // Numbers 1 to 6 share the key DESO1 and vary in mark, process and school; 7 differs in the
  // course and 8 in having no shift, so both must stay out of the DESO1 listings.
  static inline const Sol kSolicitudes[] = {
      {1, "D", "ESO", "1", "ADSCRITAADMITIDA", 8, "A", "A", "CEIP SOL"},
      {2, "D", "ESO", "1", "ADSCRITAESPERA", 4, "E", "A", "CEIP SOL"},
      {3, "D", "ESO", "1", "LIBREADMITIDA", 7, "A", "L", "CEIP LUNA"},
      {4, "D", "ESO", "1", "LIBREBLANCO", 3, "", "L", ""},
      {5, "D", "ESO", "1", "ADSCRITALUNA", 6, "A", "A", "CEIP LUNA"},
      {6, "D", "ESO", "1", "ADSCRITALIBREL", 2, "L", "A", "CEIP SOL"},
      {7, "D", "ESO", "2", "OTROCURSO", 9, "A", "A", "CEIP SOL"},
      {8, "", "ESO", "1", "SINTURNO", 5, "A", "A", "CEIP SOL"},
  };
};

TEST_F(PreinsListados, TheCrossCountAgreesWithACountMadeByHand) {
  const QVector<ColumnaRecuento> columnas = CreaRecuentoPreinscripcion(p);
  QStringList tncs;
  for (const auto& c : columnas) tncs << c.TNC;
  EXPECT_EQ(tncs, (QStringList{"DESO1", "DESO2", "ESO1"}));  // order of first appearance
  QMap<QString, QMap<QString, int>> esperado;
  for (const Sol& s : kSolicitudes) {
    const QString colegio = QString(s.colegio).isEmpty() ? "???" : s.colegio;
    ++esperado[colegio][ClaveTNC(s.turno, s.nivel, s.curso)];
    ++esperado[colegio]["TOTAL"];
  }
  QMap<QString, QMap<QString, int>> hallado;
  QStringList orden;
  for (const auto& r : tavtest::rowsOf(QDir(p.PathTerminal).filePath("RecPrein.DBF"))) {
    orden << r["COLEGIO"].toString();
    // Each key has its own column, whose field name is in Campo. Zero cells are skipped, because
    // the count by hand has no entry for them and the maps would differ.
    for (const auto& c : columnas)
      if (r[c.Campo].toInt()) hallado[r["COLEGIO"].toString()][c.TNC] = r[c.Campo].toInt();
    hallado[r["COLEGIO"].toString()]["TOTAL"] = r["TOTAL"].toInt();
  }
  EXPECT_EQ(hallado, esperado);
  // Three rows for three schools: a school written twice would overwrite itself in the map and go
  // unnoticed.
  EXPECT_EQ(orden.size(), 3);
  BorraRecuentoPreinscripcion(p);
  EXPECT_FALSE(Table::exists(QDir(p.PathTerminal).filePath("RecPrein.DBF")));
}

TEST_F(PreinsListados, EachKindCopiesTheApplicationsACountByHandExpects) {
  // States again, apart from the code under test, which applications each kind takes. Kinds 0 and
  // 4 share the last case, admitted within process "A"; they differ in their template.
  const auto pasa = [](int tipo, const Sol& s) {
    const bool tnc = ClaveTNC(s.turno, s.nivel, s.curso) == "DESO1";
    const bool admitida = QString(s.admitido) == "A";
    const QString proceso = s.proceso;
    switch (tipo) {
      case 1: return tnc;
      case 2: return tnc && proceso == "A";
      case 3: return tnc && proceso == "L";
      case 5: return tnc && !admitida;
      case 6: return tnc && admitida;
      default: return tnc && proceso == "A" && admitida;
    }
  };
  for (int tipo = 0; tipo < 7; ++tipo) {
    // An empty school means no restriction. With CEIP SOL, kind 0 goes from numbers 1 and 5 to
    // number 1 alone.
    for (const QString& colegio : {QString(), QString("CEIP SOL")}) {
      SCOPED_TRACE(tipo);
      SCOPED_TRACE(colegio.toStdString());
      QSet<int> esperado;
      for (const Sol& s : kSolicitudes)
        if (pasa(tipo, s) && (colegio.isEmpty() || colegio == s.colegio)) esperado << s.numero;
      const int copiadas =
          ElaboraListadoInscripcion(p, {tipo, "D", "ESO", "1", colegio});
      QSet<int> hallado;
      for (const auto& r : tavtest::rowsOf(QDir(p.PathTerminal).filePath("TempPrei.DBF")))
        hallado << r["NUMERO"].toInt();
      EXPECT_EQ(hallado, esperado);
      // The returned count must match the rows really copied.
      EXPECT_EQ(copiadas, esperado.size());
      const auto cabecera = tavtest::rowsOf(QDir(p.PathTerminal).filePath("TempPre0.DBF"));
      // The heading table holds exactly one row, even when no application was copied, as with kind
      // 3 and CEIP SOL.
      ASSERT_EQ(cabecera.size(), 1);
      EXPECT_EQ(cabecera[0]["CENTROPROC"].toString(), colegio);
    }
  }
  // Without a shift the key is the level and course alone.
  ElaboraListadoInscripcion(p, {1, "", "ESO", "1", ""});
  EXPECT_EQ(tavtest::rowsOf(QDir(p.PathTerminal).filePath("TempPrei.DBF")).size(), 1);
}

TEST_F(PreinsListados, EveryTemplatePrintsItsApplications) {
  const struct {
    int tipo;
    // Texts that must appear in the printed listing and texts that must not; the second list names
    // applications that the kind has to leave out.
    QStringList dentro, fuera;
  } casos[] = {
      {0, {"CERTIFICADO DE RESERVA DE PLAZA", "ANA ADSCRITAADMITIDA RUIZ", "1º de ESO",
           "2026/2027", "LUIS PRIETO"},
       {"LIBREADMITIDA", "ADSCRITAESPERA"}},
      {1, {"Solicitudes de Plaza (Informe General)", "Turno: D", "ADSCRITAADMITIDA",
           "LIBREBLANCO", "Total: 6 solicitudes"},
       {"OTROCURSO", "SINTURNO"}},
      {2, {"(Adscritos)", "ADSCRITAESPERA", "Total: 4 solicitudes"}, {"LIBREADMITIDA"}},
      {3, {"(Libre elección de Centro)", "LIBREADMITIDA", "LIBREBLANCO"}, {"ADSCRITAESPERA"}},
      {4, {"Alumnos con Reserva de plaza", "ADSCRITALUNA", "Total: 2 solicitudes"},
       {"LIBREADMITIDA"}},
      {5, {"Solicitudes en Lista de Espera", "ADSCRITAESPERA", "LIBREBLANCO", "ADSCRITALIBREL"},
       {"ADSCRITAADMITIDA"}},
      // Admitted whatever the process: the free choices admitted too.
      {6, {"Solicitudes Admitidas", "ADSCRITAADMITIDA", "ADSCRITALUNA", "LIBREADMITIDA"},
       {"ADSCRITAESPERA", "LIBREBLANCO"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    // Fills the scratch tables that the template then prints, so it has to run before
    // GeneraInforme; a later call replaces what they held.
    ElaboraListadoInscripcion(p, {c.tipo, "D", "ESO", "1", ""});
    const QString texto = informetest::textoPdf(tav::common::GeneraInforme(
        p, p.PathPrograma + kListadosInscripcion[c.tipo].Plantilla));
    EXPECT_TRUE(informetest::enOrden(texto, {"IES RIBERA DEL TAJO"}));
    for (const QString& d : c.dentro) EXPECT_TRUE(texto.contains(d)) << d.toStdString() << texto.toStdString();
    for (const QString& f : c.fuera) EXPECT_FALSE(texto.contains(f)) << f.toStdString();
    if (c.tipo == 0) {
      // Numbers 1 and 5 are the two certificates, and the extracted text has a form feed for each
      // page.
      EXPECT_EQ(texto.count('\f'), 2);  // one certificate a page
    }
  }
  // Restricted to one school.
  ElaboraListadoInscripcion(p, {1, "D", "ESO", "1", "CEIP LUNA"});
  const QString luna = informetest::textoPdf(
      tav::common::GeneraInforme(p, p.PathPrograma + kListadosInscripcion[1].Plantilla));
  EXPECT_TRUE(luna.contains("Centro de procedencia: CEIP LUNA"));
  EXPECT_TRUE(luna.contains("LIBREADMITIDA"));
  // Number 2 is in the same general listing but comes from CEIP SOL.
  EXPECT_FALSE(luna.contains("ADSCRITAESPERA"));
}

}  // namespace
