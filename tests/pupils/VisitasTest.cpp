// Parents' visits: the timetable key, the agenda's lessons and bookings, booking a visit (refused
// on a lesson or a taken office, refused without a slot), the visits of a pupil, the listings
// between dates and by teacher, the monthly counts against a count made here, and the prints.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QMap>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/ClaveHorario.h"
#include "common/DocIni.h"
#include "common/Listados.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/oficina/TPedirVisitaForm.h"
#include "pupils/oficina/TVisitasForm.h"
#include "pupils/oficina/TVisitasProfesorForm.h"
#include "pupils/oficina/VisitasListados.h"
#include "pupils/oficina/Visitas.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"

namespace {

using tav::common::FolderKind;
using tav::data::TableDataset;
using namespace tav::pupils;

// The day numbers in the lesson keys follow these dates: 6 October 2025 is a Monday, day 1 of the
// timetable, and the 11th is the Saturday of the same week, day 6. Moving either date means moving
// the lessons in SetUp too.
const QDate kLunes(2025, 10, 6);
const QDate kSabado(2025, 10, 11);

// Gives each test a fresh school with two pupils, three teachers and one teacher's timetable, plus
// helpers that add visits and attendees and drive the forms through their public handlers. The
// forms read the same folders the helpers write to, so rows must be stored before a form is
// activated.
class VisitasTest : public tavtest::Instalacion {
 protected:
  // Runs before each test. The tables have to exist before row() can add to them, and the hours
  // file is written here because the agenda turns period numbers into clock times through it.
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "VISITAS", "ASISTENT", "DESPACHO", "HOR_DESP", "PROFESOR",
                          "CLASPROF", "CENTRO"})
      create(t);
    create("FOTOS", FolderKind::Photos);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"}});
    // Ana has a mother's name and address but no father's, so one test can add the mother to the
    // attendees and see the father's button do nothing. Her address later has to reach the letter.
    alumno("7", "GARCÍA", "LÓPEZ", "ANA", "A",
           {{"NOMMADRE", "ROSA"}, {"APELLMADRE", "LÓPEZ DÍAZ"}, {"M_DIREC", "C/ MAYOR 3"},
            {"M_LOCAL", "TOLEDO"}, {"M_PROV", "TOLEDO"}, {"M_CP", "45001"}});
    alumno("123", "RUIZ", "PÉREZ", "LUIS", "B", {});
    // The TNCG given here is the one alumno() builds for Ana ("DESO2" + "A"), which makes P01 the
    // tutor of her group. P02 and P03 share a name on purpose: a search by name would mix their
    // visits.
    profesor("P01", "MARTÍN SANZ, ELENA", "DESO2A");
    profesor("P02", "GÓMEZ RUIZ, JUAN", "");
    profesor("P03", "GÓMEZ RUIZ, JUAN", "");
    // Of P01's four entries just this one can mark a Monday agenda: period 3, type "L", with hours
    // defined. The other three each break one condition, so a wrong filter shows up as extra
    // marks.
    clase("P01", 1, 3, "L", "MAT");
    clase("P01", 1, 9, "L", "LEN");  // beyond the periods the settings define
    clase("P01", 1, 2, "C", "GUA");  // not a lesson
    clase("P01", 6, 1, "L", "TUT");  // a Saturday
    // Period 2 ends at 10:00, so period 3 starts exactly on an agenda slot and its 55 minutes
    // cover four of them: 10:00, 10:15, 10:30 and 10:45.
    horas({{1, "08:30", "09:25"}, {2, "09:25", "10:00"}, {3, "10:00", "10:55"}});
  }
  // Adds a pupil of the second year of ESO. The map is taken by value so the fixed fields can be
  // added to it; they overwrite whatever the caller gave under the same names. The derived fields
  // must agree with their parts: for Ana, TNCG is "DESO2A" and AAN is "GARCÍA LÓPEZ ANA".
  void alumno(const char* exped, const char* a1, const char* a2, const char* nombre,
              const char* grupo, QVariantMap mas) {
    mas["EXPED"] = exped;
    mas["APELLIDO1"] = a1;
    mas["APELLIDO2"] = a2;
    mas["NOMBRE"] = nombre;
    mas["TURNO"] = "D";
    mas["NIVEL"] = "ESO";
    mas["CURSO"] = "2";
    mas["GRUPO"] = grupo;
    mas["SEXO"] = "M";
    mas["TNCG"] = QStringLiteral("DESO2") + grupo;
    mas["AAN"] = QStringLiteral("%1 %2 %3").arg(a1, a2, nombre);
    mas["TNCGAAN"] = QStringLiteral("DESO2%1%2%3%4").arg(grupo, a1, a2, nombre);
    row("ALUMNOS", mas);
  }
  void profesor(const char* clave, const char* nombre, const char* tncg) {
    row("PROFESOR", {{"CLAVE", clave}, {"NOMBRE", nombre}, {"TNCG", tncg}});
  }
  // The day and period are not stored apart: they go into CLAVEDH through the program's own
  // ComponeClaveDH, so a change in the key's layout reaches these rows as well. The group is fixed
  // at A, which the agenda shows as "2 ESO A".
  void clase(const char* clave, int dia, int periodo, const char* tipo, const char* asig) {
    row("CLASPROF", {{"CLAVE", clave},
                     {"CLAVEDH", tav::common::ComponeClaveDH(clave, dia, periodo)},
                     {"TIPO", tipo},
                     {"ASIGNATURA", asig},
                     {"NIVEL", "ESO"},
                     {"CURSO", "2"},
                     {"GRUPOS", "A"}});
  }
  struct Hora {
    int n;
    const char *principio, *final;
  };
  // Writes the settings file from nothing, so each call replaces the periods of the one before.
  // The number goes into the entry's name, which lets a test leave a gap, such as 1, 3, 4. Periods
  // already loaded by DeDocIni do not change; a test has to load them again after calling this.
  void horas(std::initializer_list<Hora> lista) {
    QFile f(tav::common::DocIni::rutaEn(p.PathDatos));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray s = "[Horas]\r\n";
    for (const Hora& h : lista)
      s += QStringLiteral("Principio %1=%2\r\nFinal %1=%3\r\n")
               .arg(h.n)
               .arg(QLatin1String(h.principio), QLatin1String(h.final))
               .toLatin1();
    f.write(s);
  }
  // Stores a visit directly, without the form. Both keys come from the program's functions, since
  // the lists may search by them: for pupil 7 on the Monday at 09:00 they are "7     20251006" and
  // "2025100609:00". The result text carries the visit's number so a print can be matched to its
  // visit.
  void visita(int numero, const char* exped, const QDate& dia, const char* hora,
              const char* solicitante, int despacho = 0) {
    row("VISITAS", {{"NUM_VISITA", numero},
                    {"EXPED", exped},
                    {"DIA", dia},
                    {"HORA", hora},
                    {"SOLICITANTE", solicitante},
                    {"ID_DESPACHO", despacho},
                    {"RESULTADO", QStringLiteral("Resultado %1").arg(numero)},
                    {"EXPEDDIA", visitas::ClaveExpedDia(exped, dia)},
                    {"DIAHORA", visitas::ClaveDiaHora(dia, hora)}});
  }
  // Ties a person to a visit through NUM_VISITA, which has to be that of a visit stored with the
  // same pupil. In these tests a teacher goes in as type "5" with a code, while relatives and
  // pupils leave the code empty.
  void asistente(int numero, const char* exped, const char* tipo, const char* nombre,
                 const char* clave = "") {
    row("ASISTENT", {{"NUM_VISITA", numero},
                     {"EXPED", exped},
                     {"TIPO", tipo},
                     {"NOMBRE", nombre},
                     {"CLAVE_PROF", clave}});
  }
  // The agenda's slots that carry something, as "hh:mm|class|subject|group|requester|office".
  static QStringList marcas(TableDataset& agenda) {
    QStringList out;
    agenda.forEachRow([&] {
      auto t = [&](const char* c) { return tav::data::text(agenda, c).trimmed(); };
      const bool clase = agenda.field("CLASE")->asBoolean();
      const int desp = agenda.field("ID_DESPACHO")->asInteger();
      // A slot is kept if it holds a lesson or a requester; a free slot gives no entry, so the
      // size of the list is the number of occupied slots. A lesson without a booking ends in an
      // empty requester and office 0, as in "10:00|C|MAT|2 ESO A||0".
      if (clase || !t("SOLICITA").isEmpty())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(t("HORA"), clase ? "C" : "", t("ASIGNATURA"), t("TNCG"), t("SOLICITA"))
                   .arg(desp);
      return true;
    });
    return out;
  }
  // ExpedActual has to be set before FormActivate, which is where the form takes its pupil from.
  // The form is never shown, so activation is called by hand.
  std::unique_ptr<TPedirVisitaForm> peticionEn(const char* exped) {
    p.ExpedActual = exped;
    auto f = std::make_unique<TPedirVisitaForm>(p);
    f->FormActivate();
    return f;
  }
  // Needs the agenda filled first, by adding a teacher and picking a day. The double click acts on
  // the current row, so locate() has to land on the slot before it; the slot's hour then appears
  // in EditHora.
  static void elegirHora(TPedirVisitaForm& f, const char* hora) {
    ASSERT_TRUE(f.AgendaProfes->locate("HORA", hora));
    f.DBGridAgendaProfeDblClick();
  }
  // Prints a report from its template and returns the text of the PDF. The old copy is removed
  // first because QFile::copy does not overwrite an existing file. The report takes its data from
  // the temporary tables, so the form must have filled them before this is called. A failed copy
  // is an EXPECT, as ASSERT cannot be used in a function that returns a value.
  QString pdf(const char* plantilla) {
    const QString ruta = p.PathPrograma + plantilla;
    QFile::remove(ruta);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + plantilla, ruta));
    return informetest::textoPdf(tav::common::GeneraInforme(p, ruta));
  }
};

// The key is the teacher's code without trailing blanks, then day and period, each right-aligned
// in two places: "P1  ", 1, 3 gives "P1" + " 1" + " 3". Nothing separates the parts, so reading
// needs the code as well, and it has to accept it with its padding.
TEST(ClaveHorario, ComposesAndReadsTheTimetableKey) {
  struct Caso {
    const char* clave;
    int dia, periodo;
    const char* compuesta;
  };
  for (const Caso& c : {Caso{"P1  ", 1, 3, "P1 1 3"}, Caso{"AB12", 5, 10, "AB12 510"},
                        Caso{"X", 7, 20, "X 720"}}) {
    EXPECT_EQ(tav::common::ComponeClaveDH(c.clave, c.dia, c.periodo), c.compuesta);
    const auto dp = tav::common::LeeClaveDH(c.compuesta, c.clave);
    EXPECT_EQ(dp.Dia, c.dia) << c.compuesta;
    EXPECT_EQ(dp.Periodo, c.periodo) << c.compuesta;
  }
}

TEST_F(VisitasTest, AgendaMarksTheLessonsOfTheWeekdayWithinTheDefinedPeriods) {
  visitas::CrearTablaAgenda(p.Bases);
  std::unique_ptr<TableDataset> agenda(
      TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavTerminal, "TempViAP"));
  // A slot each quarter of an hour from 08:00 to 18:45 makes 11 hours of 4, that is 44 rows.
  EXPECT_EQ(agenda->recordCount(), 44);
  EXPECT_EQ(visitas::HorasAgenda().first(), "08:00");
  EXPECT_EQ(visitas::HorasAgenda().last(), "18:45");

  // Period 3 from 10:00 to 10:55; the lesson of period 9 has no hours and is left out; the
  // duty of type "C" is no lesson; the Saturday lesson is not Monday's.
  auto periodos = visitas::Periodos::DeDocIni(p.PathDatos);
  visitas::MarcarClases(*agenda, p.Bases, "P01", kLunes, periodos);
  EXPECT_EQ(marcas(*agenda), (QStringList{"10:00|C|MAT|2 ESO A||0", "10:15|C|MAT|2 ESO A||0",
                                          "10:30|C|MAT|2 ESO A||0", "10:45|C|MAT|2 ESO A||0"}));
  // The marks stay in the table, so it is closed, created again empty and reopened before another
  // day is marked; otherwise Monday's four slots would be counted with Saturday's.
  agenda->close();
  visitas::CrearTablaAgenda(p.Bases);
  agenda->open();
  visitas::MarcarClases(*agenda, p.Bases, "P01", kSabado, periodos);
  // The Saturday lesson is in period 1, 08:30 to 09:25, and takes 08:30, 08:45, 09:00 and 09:15.
  EXPECT_EQ(marcas(*agenda).size(), 4);
  EXPECT_TRUE(marcas(*agenda).first().startsWith("08:30|C|TUT"));

  // Period 2 without start: the k-th period defined gives the hours, so period 3 takes those of
  // period 4.
  horas({{1, "08:30", "09:25"}, {3, "11:00", "11:55"}, {4, "12:00", "12:55"}});
  periodos = visitas::Periodos::DeDocIni(p.PathDatos);
  // The list closes up over the missing period 2, so the position in it no longer equals the
  // number in the settings. The Monday lesson, period 3 in its key, takes the third entry and
  // starts at 12:00, not at 11:00.
  EXPECT_EQ(periodos.Principios, (QStringList{"08:30", "11:00", "12:00"}));
  agenda->close();
  visitas::CrearTablaAgenda(p.Bases);
  agenda->open();
  visitas::MarcarClases(*agenda, p.Bases, "P01", kLunes, periodos);
  EXPECT_TRUE(marcas(*agenda).first().startsWith("12:00|C|MAT"));
  EXPECT_EQ(marcas(*agenda).size(), 4);
}

// A lesson of two sessions takes the period of its key and the next one; half a session takes
// its one period; a double lesson in the last defined period stops there.
TEST_F(VisitasTest, AgendaMarksEveryPeriodOfALongerLesson) {
  const struct {
    int periodo;
    double sesiones;
    QStringList inicios;
  } casos[] = {{1, 2, {"08:30", "09:25"}}, {2, 0.5, {"09:25"}}, {3, 2, {"10:00"}}};
  const auto periodos = visitas::Periodos::DeDocIni(p.PathDatos);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.periodo);
    // Starts the table again so that the lesson of the previous case does not add its periods to
    // this one.
    create("CLASPROF");
    row("CLASPROF", {{"CLAVE", "P02"},
                     {"CLAVEDH", tav::common::ComponeClaveDH("P02", 1, c.periodo)},
                     {"TIPO", "L"},
                     {"ASIGNATURA", "FQ"},
                     {"SESIONES", c.sesiones}});
    QStringList inicios;
    for (const auto& clase : visitas::ClasesDelDia(p.Bases, "P02", kLunes, periodos))
      inicios << clase.Inicio;
    EXPECT_EQ(inicios, c.inicios);
  }
}

// Follows one booking from the attendees to the printed letter, then looks at it from the
// teacher's agenda and from another pupil's form. The refusals come first and last, so the count
// of stored visits shows that neither of them wrote anything.
TEST_F(VisitasTest, BooksOnAFreeSlotAndRefusesALessonOrATakenOffice) {
  auto f = peticionEn("7");
  EXPECT_EQ(f->NombreLabel->text(), "GARCÍA LÓPEZ, ANA");
  f->BitBtn2Click();  // the mother
  f->BitBtn2Click();  // once only
  f->BitBtn1Click();  // no father's data: nothing
  f->IncluirProfesor("P01");
  f->BitBtn5Click();  // the group's tutor is P01: his row becomes the tutor's
  QStringList asistentes;
  f->AsisVacia->forEachRow([&] {
    asistentes << tav::data::text(*f->AsisVacia, "TIPO") + "|" +
                      tav::data::text(*f->AsisVacia, "NOMBRE");
    return true;
  });
  // Two rows from four additions: the mother is not repeated, and P01, first added as a teacher,
  // is turned into type "6", the tutor, instead of being added again.
  EXPECT_EQ(asistentes, (QStringList{"3|LÓPEZ DÍAZ, ROSA", "6|MARTÍN SANZ, ELENA"}));

  f->CalendarioMesClick(kLunes);
  EXPECT_FALSE(f->PanelAgenda->isHidden());
  EXPECT_EQ(marcas(*f->AgendaProfes).size(), 4);

  // On a lesson: refused, nothing stored, nothing pending.
  elegirHora(*f, "10:15");
  EXPECT_EQ(f->EditHora->text(), "10:15");
  // rechazo() runs the click and hands back the text of the refusal. The message names the teacher
  // and the hour, so the check on his lessons covers the attendees in the list, not just the
  // pupil.
  EXPECT_EQ(formtest::rechazo([&] { f->BitBtn9Click(); }),
            "MARTÍN SANZ, ELENA tiene clase a las 10:15. Elija otra hora en la agenda.");
  EXPECT_TRUE(rows("VISITAS").isEmpty());
  EXPECT_FALSE(f->wwVisitasTable->isEditing());

  // A free slot, office 3, asked for by the mother; the letter is printed.
  elegirHora(*f, "11:00");
  f->SpinDespacho->setValue(3);
  // The requester is chosen by the code held in the item's data, "3" for the mother as in the
  // attendee's type, so the order of the entries in the combo does not matter.
  f->ComboSolicitante->setCurrentIndex(f->ComboSolicitante->findData("3"));
  // The answer is queued before the click because the question about the letter is asked inside
  // it. Ok prints; the next test answers Cancel, which stores the visit without a report.
  sink->answers << tav::ui::Button::Ok;
  f->BitBtn9Click();
  const auto v = rows("VISITAS");
  ASSERT_EQ(v.size(), 1);
  EXPECT_EQ(v[0]["NUM_VISITA"].toInt(), 1);
  // The record number is padded to six places before the date, which keeps the visits of a pupil
  // together and in date order when sorted by this key. DIAHORA sorts by date and then by hour.
  EXPECT_EQ(v[0]["EXPEDDIA"], "7     20251006");
  EXPECT_EQ(v[0]["DIAHORA"], "2025100611:00");
  EXPECT_EQ(v[0]["ID_DESPACHO"].toInt(), 3);
  // Both attendees carry the new visit's number; the mother has no teacher code, so hers is empty.
  EXPECT_EQ(column("ASISTENT", "CLAVE_PROF"), (QStringList{"", "P01"}));
  EXPECT_EQ(column("ASISTENT", "NUM_VISITA"), (QStringList{"1", "1"}));
  EXPECT_EQ(servicios.informes, QStringList{"Inf_VisC.TLA"});
  const auto carta = rows("TempViC0", FolderKind::Workstation);
  ASSERT_EQ(carta.size(), 1);
  // The attendees' list holds "LÓPEZ DÍAZ, ROSA"; the letter needs the first name in front, so the
  // name is put together again from the pupil's fields.
  EXPECT_EQ(carta[0]["PM"], "ROSA LÓPEZ DÍAZ");
  EXPECT_EQ(carta[0]["PM_SEXO"], "M");
  EXPECT_EQ(carta[0]["PM_CP"], "45001");
  EXPECT_EQ(carta[0]["SOLICITANTE"], "Madre");
  // The form stays on the pupil with an empty list and empty fields.
  EXPECT_EQ(f->NombreLabel->text(), "GARCÍA LÓPEZ, ANA");
  EXPECT_TRUE(f->AsisVacia->isEmpty());
  EXPECT_TRUE(f->EditHora->text().isEmpty());
  EXPECT_EQ(f->SpinDespacho->value(), 0);

  const QString texto = pdf("Inf_VisC.TLA");
  EXPECT_TRUE(informetest::enOrden(texto, {"IES RIBERA DEL TAJO", "Sra. Dña. ROSA LÓPEZ DÍAZ",
                                           "C/ MAYOR 3", "45001 TOLEDO", "Confirmación de cita",
                                           "GARCÍA LÓPEZ, ANA", "06/10/2025", "11:00",
                                           "despacho nº 3"}));

  // The teacher's agenda shows his lesson and the booking on their slots.
  f->IncluirProfesor("P01");
  f->CalendarioMesClick(kLunes);
  ASSERT_FALSE(f->PanelAgenda->isHidden());
  // A booking leaves the lesson mark and the subject empty and fills the group, the requester and
  // the office. That tells it apart from the lesson in the same agenda.
  EXPECT_TRUE(marcas(*f->AgendaProfes).contains("11:00|||2 ESO A|Madre de GARCÍA LÓPEZ|3"));
  uitest::saveScreenshot(f.get(), "TPedirVisitaForm_agenda");
  f.reset();

  // Another pupil at the same time in the same office: refused.
  auto g = peticionEn("123");
  // P02 has no lessons and does not attend the first visit, so the office is the one thing left
  // that can cause the refusal.
  g->IncluirProfesor("P02");
  g->CalendarioMesClick(kLunes);
  elegirHora(*g, "11:00");
  EXPECT_EQ(g->EditDespachos->text(), "3");
  g->SpinDespacho->setValue(3);
  EXPECT_EQ(formtest::rechazo([&] { g->BitBtn9Click(); }),
            "El despacho 3 está ocupado a las 11:00. Elija otro despacho u otra hora.");
  EXPECT_EQ(rows("VISITAS").size(), 1);
  uitest::saveScreenshot(g.get(), "TPedirVisitaForm");
}

// A refused confirmation must not leave a half-made record behind: the next valid one would then
// store it too, or fail. The second half of the test makes that next booking and expects a single
// visit.
TEST_F(VisitasTest, ConfirmWithoutASlotIsRefusedAndLeavesNothingPending) {
  auto f = peticionEn("7");
  f->BitBtn6Click();
  EXPECT_EQ(formtest::rechazo([&] { f->BitBtn9Click(); }), visitas::kSinHoraPeticion);
  EXPECT_FALSE(f->wwVisitasTable->isEditing());
  EXPECT_TRUE(rows("VISITAS").isEmpty());
  // The next one, with a slot, stores exactly one visit.
  f->IncluirProfesor("P02");
  f->CalendarioMesClick(kLunes);
  elegirHora(*f, "12:30");
  sink->answers << tav::ui::Button::Cancel;
  f->BitBtn9Click();
  EXPECT_EQ(column("VISITAS", "HORA"), QStringList{"12:30"});
  EXPECT_TRUE(servicios.informes.isEmpty());
}

// Covers the life of stored visits in the pupil's form: correcting, refusing, printing and
// deleting. Visit 3 belongs to another pupil and must come through untouched.
TEST_F(VisitasTest, VisitsOfAPupilAreKeyedDeletedWithTheirAttendeesAndPrinted) {
  visita(1, "123", kLunes, "09:00", "2", 4);
  visita(2, "123", kLunes.addDays(1), "10:00", "");
  visita(3, "7", kLunes, "09:00", "3");
  asistente(2, "123", "1", "RUIZ PÉREZ, LUIS");
  for (const char* n : {"A", "B", "C"}) asistente(1, "123", "5", n, "P02");
  p.ExpedActual = "123";
  auto f = std::make_unique<TVisitasForm>(p);
  f->FormActivate();
  EXPECT_FALSE(f->wwDBNavigator1->isEnabled());
  EXPECT_EQ(f->wwVisitasTable->recordCount(), 2);

  // A corrected hour writes the keys again: three digits of record number, three blanks.
  ASSERT_TRUE(f->wwVisitasTable->locate("NUM_VISITA", 2));
  f->wwVisitasTable->edit();
  f->wwVisitasTable->field("HORA")->setValue("10:20");
  f->BotonGuardarClick();
  // Row 1 is visit 2, the second one stored. Its date is the Tuesday, so the key ends in 20251007,
  // and DIAHORA takes the new hour; a key left as it was would still say 10:00.
  EXPECT_EQ(rows("VISITAS")[1]["EXPEDDIA"], "123   20251007");
  EXPECT_EQ(rows("VISITAS")[1]["DIAHORA"], "2025100710:20");
  f->wwVisitasTable->edit();
  // This is what an empty hour looks like with its separator: not an empty string, but no hour
  // either, so the post has to be refused. The cancel afterwards takes the table out of editing
  // before the print.
  f->wwVisitasTable->field("HORA")->setValue("  :  ");
  EXPECT_EQ(formtest::rechazo([&] { f->wwVisitasTable->post(); }), visitas::kSinHoraVisitas);
  f->wwVisitasTable->cancel();

  f->BotonImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"Inf_VisA.TLA"});
  QStringList impreso;
  for (const auto& r : rows("TempViA1", FolderKind::Workstation))
    impreso << QStringLiteral("%1|%2|%3|%4")
                   .arg(r["NUM_VISITA"].toInt())
                   .arg(r["SOLICITANTE"].toString(), r["ASISTENTES"].toString(),
                        r["ID_DESPACHO"].toString());
  // The print table has one row per visit, with the attendees joined into one text and the
  // requester's code turned into a word: "2" gives "Padre", and no code gives an empty text.
  EXPECT_EQ(impreso, (QStringList{"1|Padre|A; B; C|4", "2||RUIZ PÉREZ, LUIS|0"}));
  EXPECT_TRUE(informetest::enOrden(pdf("Inf_VisA.TLA"),
                                   {"Visitas y Entrevistas con Padres", "RUIZ PÉREZ, LUIS",
                                    "06/10/2025", "Padre", "A; B; C", "Resultado 1", "07/10/2025",
                                    "Resultado 2"}));
  uitest::saveScreenshot(f.get(), "TVisitasForm");

  ASSERT_TRUE(f->wwVisitasTable->locate("NUM_VISITA", 1));
  f->wwVisitasTable->remove();
  EXPECT_EQ(column("VISITAS", "NUM_VISITA"), (QStringList{"2", "3"}));
  // Deleting visit 1 takes its three attendees with it; the one left belongs to visit 2.
  EXPECT_EQ(column("ASISTENT", "NUM_VISITA"), QStringList{"2"});
}

// A cancelled name search moves nobody: the visits form keeps the pupil shown, though the last
// search found another one; the appointment form opened from the menu with only a search's texts
// in the shared context shows nobody and books for nobody.
TEST_F(VisitasTest, ACancelledNameSearchLeavesThePupilShownOrNobody) {
  visita(1, "123", kLunes, "10:00", "2");
  visita(2, "123", kLunes.addDays(1), "10:00", "2");
  visita(3, "7", kLunes, "09:00", "3");
  // Stands for a user who closes the search dialog without accepting. MostrarDialogo is replaced
  // throughout, as a real modal dialog would stop the test.
  const auto rechaza = [](QDialog&) { return int(QDialog::Rejected); };
  {
    auto f = std::make_unique<TVisitasForm>(p);
    f->FormActivate();
    f->Navegador().MostrarDialogo = [this](QDialog&) {
      p.Apellido1Buscado = "RUIZ";
      return int(QDialog::Accepted);
    };
    f->BotonBuscarPorNombre->click();
    ASSERT_EQ(f->NombreLabel->text(), "RUIZ PÉREZ, LUIS");
    // Pupils are stepped through by surname, so the one before RUIZ is GARCÍA. The pupil shown and
    // the last one searched for are now different, which is the state the cancelled search has to
    // respect.
    f->wwDBNavigator1->click(tav::ui::NavButton::Prior);
    ASSERT_EQ(f->NombreLabel->text(), "GARCÍA LÓPEZ, ANA");
    // With ExpedActual empty, the form can keep Ana only from its own state. Her single visit in
    // the list shows that the visits stayed with the name.
    p.ExpedActual.clear();
    f->Navegador().MostrarDialogo = rechaza;
    f->BotonBuscarPorNombre->click();
    EXPECT_EQ(f->NombreLabel->text(), "GARCÍA LÓPEZ, ANA");
    EXPECT_EQ(f->wwVisitasTable->recordCount(), 1);
    EXPECT_EQ(p.ExpedActual, "");
  }
  {
    p.ExpedActual.clear();
    p.Apellido1Buscado = "RUIZ";
    p.Apellido2Buscado.clear();
    p.NombreBuscado.clear();
    auto f = std::make_unique<TPedirVisitaForm>(p);
    // Set before FormActivate, so that a dialog asked for during activation already has its
    // answer.
    f->Navegador().MostrarDialogo = rechaza;
    f->FormActivate();
    EXPECT_FALSE(f->SinAlumnoLabel->isHidden());
    EXPECT_TRUE(f->PanelAlumno->isHidden());
    // The form itself is never shown, so isVisible() would be false whatever the code did;
    // isVisibleTo() asks whether the button would appear if the form did.
    EXPECT_FALSE(f->BitBtn9->isVisibleTo(f.get()));  // "Confirmar"
  }
}

TEST_F(VisitasTest, ListsComparedAsDatesAcrossAYearEndAndByTeacherCode) {
  // Compared as day/month/year text, "30/12/2025" would come after "10/01/2026" and visit 1 would
  // be lost. As dates, 1 and 2 fall within the range and 3 is ten days past its end.
  visita(1, "7", QDate(2025, 12, 30), "09:00", "6");
  visita(2, "123", QDate(2026, 1, 2), "10:00", "2");
  visita(3, "7", QDate(2026, 1, 20), "10:00", "3");
  asistente(1, "7", "5", "GÓMEZ RUIZ, JUAN", "P02");
  asistente(1, "7", "3", "LÓPEZ DÍAZ, ROSA");
  asistente(2, "123", "5", "GÓMEZ RUIZ, JUAN", "P03");

  TVisitasFechasForm fechas(p, VisitasEntreFechas());
  fechas.FormActivate();
  fechas.DesdeFecha->setDate({2025, 12, 15});
  fechas.HastaFecha->setDate({2026, 1, 10});
  fechas.FechaChange();
  EXPECT_EQ(fechas.NumerosMostrados(), (QList<int>{1, 2}));
  fechas.BotonImprimirClick();
  const auto filas = rows("TempViF1", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0]["ASISTENTES"], "GÓMEZ RUIZ, JUAN;LÓPEZ DÍAZ, ROSA;");
  EXPECT_EQ(filas[0]["SOLICITANTE"], "prof. Tutor");
  EXPECT_EQ(filas[1]["NOMBRE"], "RUIZ PÉREZ, LUIS");
  EXPECT_TRUE(informetest::enOrden(pdf("Inf_VisF.TLA"),
                                   {"Visitas entre fechas", "Desde 15/12/2025 hasta 10/01/2026",
                                    "30/12/2025", "GARCÍA LÓPEZ, ANA", "02/01/2026",
                                    "RUIZ PÉREZ, LUIS", "Visitas: 2"}));
  uitest::saveScreenshot(&fechas, "TVisitasEntreFechasForm");
  // A range that ends before it starts is not an error: the list is just empty.
  fechas.DesdeFecha->setDate({2026, 1, 10});
  fechas.HastaFecha->setDate({2025, 12, 15});
  fechas.FechaChange();
  EXPECT_TRUE(fechas.NumerosMostrados().isEmpty());

  TVisitasFechasForm dia(p, VisitasDia());
  dia.FormActivate();
  dia.DesdeFecha->setDate({2026, 1, 2});
  dia.FechaChange();
  EXPECT_EQ(dia.NumerosMostrados(), QList<int>{2});
  // The attendees' table follows the visit shown: of the three attendees stored, just the one of
  // visit 2 is in it.
  EXPECT_EQ(dia.wwAsistentesTable->recordCount(), 1);
  dia.BotonImprimirClick();
  EXPECT_EQ(column("TempViD1", "SOLICITANTE", FolderKind::Workstation), QStringList{"Padre"});
  EXPECT_TRUE(informetest::enOrden(pdf("Inf_VisD.TLA"),
                                   {"Visitas del día", "02/01/2026", "10:00", "Padre", "123",
                                    "RUIZ PÉREZ, LUIS"}));
  uitest::saveScreenshot(&dia, "TVisitasDiaForm");

  // Two teachers of the same name: each is searched by his own code.
  TVisitasProfesorForm prof(p);
  // Teachers are ordered by name and those of the same name by code, so P01, MARTÍN, comes last.
  // Positions in the combo match this list, which is how an index leads to a code.
  EXPECT_EQ(prof.Claves(), (QStringList{"P02", "P03", "P01"}));
  EXPECT_EQ(prof.ComboProfesor->itemText(1), "GÓMEZ RUIZ, JUAN (P03)");
  prof.BotonContarClick();
  EXPECT_EQ(messages().value(0), "DATOS INCOMPLETOS.\nDebe indicar un Profesor.");
  prof.ComboProfesor->setCurrentIndex(1);
  prof.BotonContarClick();
  // Index 1 is P03, who attended visit 2; index 0 is P02, who attended visit 1. The table is
  // filled anew at each count, so it never holds both.
  EXPECT_EQ(column("TempViP1", "NUM_VISITA", FolderKind::Workstation), QStringList{"2"});
  prof.ComboProfesor->setCurrentIndex(0);
  prof.BotonContarClick();
  EXPECT_EQ(column("TempViP1", "NUM_VISITA", FolderKind::Workstation), QStringList{"1"});
  EXPECT_EQ(column("TempViP1", "SOLICITANTE", FolderKind::Workstation),
            QStringList{"Prof. Tutor"});
  prof.BotonImprimirClick();
  EXPECT_TRUE(informetest::enOrden(pdf("Inf_VisP.TLA"),
                                   {"Entrevistas del profesor/a", "GÓMEZ RUIZ, JUAN",
                                    "30/12/2025", "GARCÍA LÓPEZ, ANA", "Resultado 1"}));
  uitest::saveScreenshot(&prof, "TVisitasProfesorForm");
  prof.ComboProfesor->setCurrentIndex(2);
  prof.BotonContarClick();
  EXPECT_EQ(messages().last(), "MARTÍN SANZ, ELENA no tiene registros de entrevistas con padres");
}

// Keeps its own tally per group and per teacher while storing the visits, then compares it with
// the tables the two count forms produce. The data include a pupil and a teacher that do not
// exist, to see where each is left out.
TEST_F(VisitasTest, MonthlyCountsMatchACountMadeIndependently) {
  struct V {
    const char* exped;
    QDate dia;
    const char* profes;  // teacher codes attending, one character each after "P0"
  };
  const V lista[] = {{"7", {2025, 9, 15}, "1"},    {"7", {2025, 10, 1}, "12"},
                     {"123", {2025, 10, 7}, "2"},  {"123", {2026, 1, 9}, ""},
                     {"7", {2026, 6, 30}, "9"},    {"999", {2025, 11, 3}, "1"}};
  // operator[] on a new key inserts an array of zeros, so a month can be incremented without
  // preparing it.
  QMap<QString, std::array<int, 12>> porGrupo, porProfesor;
  int n = 0;
  for (const V& v : lista) {
    ++n;
    visita(n, v.exped, v.dia, "09:00", "2");
    const QString grupo = QString(v.exped) == "7" ? "DESO2A" : "DESO2B";
    // Pupil 999 is in no group, so his visit is missing from the groups' count. It does count for
    // P01, who attended it.
    if (QString(v.exped) != "999") porGrupo[grupo][v.dia.month() - 1] += 1;
    for (QChar c : QString(v.profes)) {
      const QString clave = QStringLiteral("P0") + c;
      asistente(n, v.exped, "5", "X", clave.toLatin1().constData());
      if (c != '9') porProfesor[clave][v.dia.month() - 1] += 1;  // P09 is no teacher
    }
  }
  // Reads the table back into the same shape as the tally and compares the two whole, so a missing
  // or extra row fails as well as a wrong month. P03, who has no visits, must therefore have no
  // row. MT is checked against the sum of the twelve months.
  auto comprueba = [&](const char* tabla, const char* clave, const auto& esperado) {
    QMap<QString, std::array<int, 12>> leido;
    for (const auto& r : rows(tabla, FolderKind::Workstation)) {
      std::array<int, 12> m{};
      int total = 0;
      for (int i = 0; i < 12; ++i) total += (m[i] = r[QStringLiteral("M%1").arg(i + 1)].toInt());
      EXPECT_EQ(r["MT"].toInt(), total);
      leido[r[clave].toString()] = m;
    }
    EXPECT_EQ(leido, esperado) << tabla;
  };

  TVisitasRecuentoForm mes(p, VisitasPorGrupo());
  mes.FormActivate();
  comprueba("TempViM1", "TNCG", porGrupo);
  // Six visits less that of pupil 999.
  EXPECT_EQ(mes.Contadores().Total, 5);
  // Meses counts from zero, so index 8 is the same month as column M9.
  EXPECT_EQ(mes.Contadores().Meses[8], 1);  // September
  EXPECT_EQ(mes.Rejilla->footerText(mes.Rejilla->columnOf("M9")), "1");
  EXPECT_EQ(mes.Rejilla->columns()[4].title, "Sep.");
  uitest::saveScreenshot(&mes, "TVisitasMesForm");

  TVisitasRecuentoForm prof(p, VisitasPorProfesor());
  prof.FormActivate();
  comprueba("TempViPM", "CLAVE_PROF", porProfesor);
  // The total is 5 again by another road: P01 has three attendances and P02 two. A visit with two
  // teachers counts once for each, the one without teachers for nobody.
  EXPECT_EQ(prof.Contadores().Total, 5);
  uitest::saveScreenshot(&prof, "TVisitasProfesMesForm");
  EXPECT_TRUE(informetest::enOrden(pdf("Inf_VisPM.TLA"),
                                   {"Entrevistas mensuales por profesor/a", "GÓMEZ RUIZ, JUAN",
                                    "MARTÍN SANZ, ELENA", "Totales"}));
  EXPECT_TRUE(informetest::enOrden(pdf("Inf_VisM.TLA"),
                                   {"Entrevistas mensuales por grupo", "Sep.", "Ago.", "Total",
                                    "ESO", "Totales"}));
}

// With no visits stored the form gives a message and hides the grid, so no table of zeros is
// shown.
TEST_F(VisitasTest, CountsOverNoVisitsSayNothingIsThere) {
  TVisitasRecuentoForm mes(p, VisitasPorGrupo());
  mes.FormActivate();
  EXPECT_EQ(messages().value(0), "No existen registros de entrevistas con padres");
  EXPECT_TRUE(mes.Rejilla->isHidden());
}

}  // namespace
