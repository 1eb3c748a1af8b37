// What the discipline forms share: the summary counts, the age rule, the file keys, the numbers
// given at save time under a lock (two workstations never write the same number), the file
// started from an incident, and the documents laid out from their scratch tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <memory>
#include <thread>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "absences/Disciplina.h"
#include "common/Listados.h"
#include "core/FileLock.h"
#include "data/TableDataset.h"

namespace {

using tav::data::TableDataset;
using namespace tav::absences;

// Tests the discipline rules on a small installation whose tables are created anew for each test.
// Some tests call plain functions for ages, keys and captions. Others attach the numbering to an
// open dataset and then save rows, since the number is given by post() and not by append(). The
// documents' fixture further down builds on this one, fills the scratch tables and lays the
// printed templates out from them.
class Disciplina : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "DISCIPLI", "EXPEDIEN", "MOTIVOS", "PROFESOR", "CENTRO"})
      create(t);
  }
  // Each call opens a separate dataset owned by the caller, so two calls can stand for two
  // workstations on one table. The tag chooses the index, which setRange() depends on.
  std::unique_ptr<TableDataset> abre(const char* tabla, const char* tag = "") {
    return std::unique_ptr<TableDataset>(TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, QLatin1String(tabla), QLatin1String(tag)));
  }
  // Gives "NUMERO:EXPED_NUM" for each file of the pupil, in table order, so that one comparison
  // checks both the number and the key made from it: file 4 of pupil 12 reads "4:12004".
  QStringList claves(const QString& exped) const {
    QStringList out;
    for (const QVariantMap& r : rows("EXPEDIEN"))
      if (r.value("EXPED").toString() == exped)
        out << QStringLiteral("%1:%2").arg(r.value("NUMERO").toInt()).arg(
                   r.value("EXPED_NUM").toString());
    return out;
  }
};

TEST_F(Disciplina, SummaryCountsLevesGravesAndFilesWhateverTheGravity) {
  struct Caso {
    const char* gravedad;
    bool expediente;
  };
  // Leves: "", "1", "2"; graves: "3", "4"; "7" in neither; two files, one of them on a leve.
  const Caso casos[] = {{"", false}, {"1", true}, {"2", false}, {"3", false},
                        {"4", true}, {"7", false}, {"3", false}};
  for (const Caso& c : casos) {
    row("DISCIPLI", {{"EXPED", "10"}, {"FECHA", QDate(2025, 10, 1)},
                     {"GRAVEDAD", c.gravedad}, {"EXPEDIENTE", c.expediente}});
  }
  // Another pupil's row, there to be left out: if it were counted, the graves would be 4 and the
  // files 3.
  row("DISCIPLI", {{"EXPED", "11"}, {"FECHA", QDate(2025, 10, 1)}, {"GRAVEDAD", "3"},
                   {"EXPEDIENTE", true}});
  auto d = abre("DISCIPLI", "EXPED");
  // The range is on the EXPED index opened above and leaves only pupil 10's seven rows for the
  // count.
  d->setRange("10", "10");
  const ResumenDisciplina r = ContarResumen(*d);
  EXPECT_EQ(r.Leves, 3);
  EXPECT_EQ(r.Graves, 3);
  EXPECT_EQ(r.Expedientes, 2);
  EXPECT_EQ(GravedadImpresa("4"), "Grave. Medidas preventivas");
  // A gravity outside the known ones prints as nothing, just as it is counted in neither group.
  EXPECT_EQ(GravedadImpresa("7"), "");
}

TEST_F(Disciplina, AgeCountsCalendarYearsFromTheBirthdayItself) {
  struct Caso {
    QDate nacimiento, dia;
    int edad;
  };
  // Dividing days by 365 would fail here. From 1 March 2012 to 28 February 2026 there are 5112
  // days, more than 14 times 365 (5110), yet the pupil is still 13. An unknown birth date and a
  // day before birth both give 0.
  const Caso casos[] = {
      {QDate(2010, 3, 1), QDate(2010, 3, 1).addDays(14 * 365 + 200), 14},
      {QDate(2012, 3, 1), QDate(2026, 2, 28), 13},  // a day short of 14 years
      {QDate(2012, 3, 1), QDate(2026, 3, 1), 14},   // 14th birthday, three 29 Februaries
      {QDate(2008, 1, 10), QDate(2022, 1, 10), 14},  // 14th birthday, four 29 Februaries
      {QDate(2012, 2, 29), QDate(2026, 2, 28), 13},  // born on 29 February: not yet
      {QDate(2012, 2, 29), QDate(2026, 3, 1), 14},
      {QDate(2012, 5, 20), QDate(2012, 5, 19), 0},   // a day before birth
      {QDate(), QDate(2025, 1, 10), 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(EdadEnDia(c.nacimiento, c.dia), c.edad) << c.dia.toString().toStdString();
  // The padding of the pupil's number is dropped before the file number is added in three digits.
  EXPECT_EQ(ClaveExpediente("12    ", 4), "12004");
  EXPECT_EQ(NombreAlumnoMostrado("RUIZ  ", "SOTO ", "LUIS "), "RUIZ SOTO, LUIS");
}

TEST_F(Disciplina, ANewFileTakesThePupilsHighestNumberPlusOneWhenSavedAndEditsKeepTheirs) {
  // The birth date is what EDAD is worked out from when a file is saved.
  row("ALUMNOS", {{"EXPED", "12"}, {"FENAC", QDate(2010, 5, 20)}});
  // Files 1 and 3 of pupil 12; another pupil's files, one of them with a quote in its number,
  // do not count.
  for (auto [exped, n] : {std::pair{"12", 1}, {"12", 3}, {"O'1", 7}, {"120", 9}})
    row("EXPEDIEN", {{"EXPED", exped},
                     {"NUMERO", n},
                     {"EXPED_NUM", ClaveExpediente(exped, n)},
                     {"DIA_INCIDE", QDate(2025, 9, 30)}});
  auto e = abre("EXPEDIEN", "EXPED");
  // Attached to this open dataset before any row is started; from here on its saves fill in
  // NUMERO, EXPED_NUM and EDAD.
  NumerarExpedientes(*e, p.Bases);
  e->append();
  e->field("EXPED")->setValue("12");
  e->field("DIA_INCIDE")->setValue(QDate(2025, 5, 19));
  EXPECT_TRUE(e->field("NUMERO")->isNull());  // nothing is reserved when the row starts
  e->post();
  // The highest number is 3, so the new file is 4: the gap at 2 is not filled, and the 9 of pupil
  // 120 does not count although that number begins with 12.
  EXPECT_EQ(claves("12"), (QStringList{"1:12001", "3:12003", "4:12004"}));
  EXPECT_EQ(rows("EXPEDIEN").last().value("EDAD").toInt(), 14);  // a day short of 15

  // Edited again, a file keeps its number; its age follows the day of the incident.
  e->edit();
  // One day later is the 15th birthday, so the age must move from 14 to 15 while the number stays.
  e->field("DIA_INCIDE")->setValue(QDate(2025, 5, 20));
  e->post();
  EXPECT_EQ(claves("12"), (QStringList{"1:12001", "3:12003", "4:12004"}));
  EXPECT_EQ(rows("EXPEDIEN").last().value("EDAD").toInt(), 15);

  e->append();
  e->field("EXPED")->setValue("O'1");
  e->field("DIA_INCIDE")->setValue(QDate(2025, 10, 2));
  e->post();
  // The quote in the pupil's number must neither break the search for the highest number nor
  // change the key.
  EXPECT_EQ(claves("O'1"), (QStringList{"7:O'1007", "8:O'1008"}));
}

TEST_F(Disciplina, TwoWorkstationsStartingFilesTogetherNeverShareANumber) {
  // Both rows are started before either is saved: numbers taken at the start would clash.
  auto a = abre("EXPEDIEN", "EXPED");
  auto b = abre("EXPEDIEN", "EXPED");
  NumerarExpedientes(*a, p.Bases);
  NumerarExpedientes(*b, p.Bases);
  for (TableDataset* d : {a.get(), b.get()}) {
    d->append();
    d->field("EXPED")->setValue("12");
    d->field("DIA_INCIDE")->setValue(QDate(2025, 10, 2));
  }
  // Saved in the opposite order to the start: b takes 1, and a must then see that row, written
  // after a was opened, to take 2.
  b->post();
  a->post();
  EXPECT_EQ(claves("12"), (QStringList{"1:12001", "2:12002"}));

  // Many saves at once from several threads, each with its own dataset.
  std::atomic<int> fallos{0};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([&] {
      // An exception that left a thread would end the whole program, so it is counted here and
      // checked after the join.
      try {
        TableDataset d(&p.Bases);
        d.setDatabaseName(tav::data::kTavDatos);
        d.setTableName("EXPEDIEN");
        d.setTagName("EXPED");
        d.open();
        // The numbering belongs to a dataset, not to the table, so each thread attaches it to its
        // own.
        NumerarExpedientes(d, p.Bases);
        for (int i = 0; i < 5; ++i) {
          d.append();
          d.field("EXPED")->setValue("12");
          d.field("DIA_INCIDE")->setValue(QDate(2025, 10, 3));
          d.post();
        }
      } catch (...) {
        ++fallos;
      }
    });
  // The counter and the table are read only once every thread has finished.
  for (auto& h : hilos) h.join();
  EXPECT_EQ(fallos, 0);
  QStringList esperadas;
  // Two files from the first part and 4 threads with 5 saves each make 22, numbered without gaps;
  // the third reads "3:12003".
  for (int n = 1; n <= 22; ++n) esperadas << QStringLiteral("%1:12%2").arg(n).arg(n, 3, 10, QChar('0'));
  QStringList obtenidas = claves("12");
  // Sorted by the number before the colon; as text, "10:" would come before "2:".
  std::sort(obtenidas.begin(), obtenidas.end(), [](const QString& x, const QString& y) {
    return x.section(':', 0, 0).toInt() < y.section(':', 0, 0).toInt();
  });
  EXPECT_EQ(obtenidas, esperadas);
}

TEST_F(Disciplina, ASaveWaitsForTheLockAndIsRefusedWhileAnotherWorkstationKeepsIt) {
  // Holds the lock file beside the data, as another workstation in the middle of a save would. The
  // numbering of MOTIVOS must ask for this same file, or the save below would go through.
  tav::core::FileLock otro(QDir(p.PathDatos).filePath("MOTIVOS.NUM"));
  ASSERT_EQ(otro.tryLock(), tav::core::FileLock::Result::Locked);
  auto m = abre("MOTIVOS", "ID");
  NumerarMotivos(*m, p.Bases);
  m->append();
  m->field("DESCRIPCIO")->setValue("Retrasos reiterados.");
  // Runs the save and keeps the text of its refusal, so that the test can go on and look at the
  // dataset.
  const QString rechazo = formtest::rechazo([&] { m->post(); });
  EXPECT_TRUE(rechazo.contains("Otro puesto")) << rechazo.toStdString();
  EXPECT_EQ(m->state(), tav::data::DatasetState::Insert);  // what was typed stays
  EXPECT_TRUE(rows("MOTIVOS").isEmpty());
  otro.unlock();
  // The same row is saved without being typed again. It gets ID 1, so the refused attempt used up
  // no number.
  m->post();
  m->append();
  m->field("DESCRIPCIO")->setValue("Uso del móvil.");
  m->post();
  EXPECT_EQ(column("MOTIVOS", "ID"), (QStringList{"1", "2"}));
}

TEST_F(Disciplina, AFileStartedFromAnIncidentCarriesThePupilAndTheIncident) {
  // Born on 1 February 2011, the pupil is 14 on the day of the incident, 3 November 2025.
  row("ALUMNOS", {{"EXPED", "12"}, {"FENAC", QDate(2011, 2, 1)}});
  // With file 1 already there, the new one must be 2 and its key "12002".
  row("EXPEDIEN", {{"EXPED", "12"}, {"NUMERO", 1}, {"EXPED_NUM", "12001"},
                   {"DIA_INCIDE", QDate(2025, 9, 30)}});
  // The values go in by position, so they follow the order of the struct's fields; several are
  // plain texts, and a swap of two would still compile.
  const IncidenteParaExpediente i{"12",  "RUIZ SOTO, LUIS", "M", "ESO", "2", "B",
                                  QDate(2025, 11, 3), "Rompe una mesa.", "Expulsión de tres días."};
  // The start day differs from the incident's day, so that the checks on FECHA_INI and DIA_INCIDE
  // below would show one written in place of the other.
  EXPECT_EQ(IniciarExpediente(p.Bases, i, QDate(2025, 11, 4)), "12002");
  const QVariantMap r = rows("EXPEDIEN").last();
  EXPECT_EQ(r.value("NUMERO").toInt(), 2);
  EXPECT_EQ(r.value("ALUMNO").toString(), "RUIZ SOTO, LUIS");
  EXPECT_EQ(r.value("GRUPO").toString(), "B");
  EXPECT_EQ(r.value("EDAD").toInt(), 14);
  EXPECT_EQ(r.value("DIA_INCIDE").toDate(), QDate(2025, 11, 3));
  EXPECT_EQ(r.value("FECHA_INI").toDate(), QDate(2025, 11, 4));
  EXPECT_EQ(r.value("DESCRIPCIO").toString(), "Rompe una mesa.");
  // The last text of the incident becomes the file's provisional measures.
  EXPECT_EQ(r.value("MED_PROV").toString(), "Expulsión de tres días.");
}

TEST_F(Disciplina, DocumentCaptionsAndTemplatesByPosition) {
  QFile ini(p.PathDatos + "/DOC.INI");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Only the second caption of one list and the fifth of the other are given. They land at
  // positions 8 and 19, while position 7, whose caption is missing, keeps its default text.
  ini.write("[Modelos]\r\nDiscip2=Compromiso\r\nExped5=Indice\r\n");
  ini.close();
  const QStringList d = DocumentosDisciplina(p.PathDatos);
  ASSERT_EQ(d.size(), 12);
  // The caption ends in a space, which is part of the expected text.
  EXPECT_EQ(d[6], "Relación de incidencias del alumno ");
  EXPECT_EQ(d[7], "Definido por el Usuario (1)");
  EXPECT_EQ(d[8], "Compromiso");
  const QStringList e = DocumentosExpediente(p.PathDatos);
  ASSERT_EQ(e.size(), 20);
  EXPECT_EQ(e[14], "Notific. Resolución del C.Escolar al Serv. Inspección");
  EXPECT_EQ(e[19], "Indice");
  // The names follow no single pattern: position 0 has an underscore, 10 has another extension and
  // 11 has neither. Each is checked as it stands, since a name built by one rule would miss a
  // template.
  EXPECT_EQ(PlantillaDisciplina(0), "Inf_Dis0.TLF");
  EXPECT_EQ(PlantillaDisciplina(10), "InfDis10.inf");
  EXPECT_EQ(PlantillaDisciplina(11), "InfDis11.TLF");
  EXPECT_EQ(PlantillaExpediente(7), "Exped_07.TLF");
}

// ---- the documents ----

class Documentos : public Disciplina {
 protected:
  // The base SetUp comes first because it creates CENTRO, which the next line writes to.
  void SetUp() override {
    Disciplina::SetUp();
    row("CENTRO", {{"NOMBRE", "IES Miguel de Cervantes"},
                   {"DIRECCION", "Calle de Alcalá, 123"},
                   {"DP", "28009"},
                   {"CIUDAD", "Madrid"},
                   {"PROVINCIA", "Madrid"},
                   {"DIRECTOR", "Elena Martín Ruiz"}});
    // Both scratch tables must exist before the rows are added; they live in the terminal's
    // folder, not with the school's data.
    CrearTablaTemporal(p.Bases);
    CrearTablaTemp_Exp(p.Bases);
    formtest::anadeFila(p.Bases, tav::data::kTavTerminal, "TempDis",
                        {{"EXPED", "12"},
                         {"NIVEL", "ESO"},
                         {"CURSO", "2"},
                         {"GRUPO", "B"},
                         {"ALUMNO", "RUIZ SOTO, LUIS"},
                         {"PROFESOR", "GARCÍA LÓPEZ, MARTA"},
                         {"ASIGNATUR", "Matemáticas"},
                         {"FECHA", QDate(2025, 11, 3)},
                         {"HORA", "10:20"},
                         {"DESCRIPCIO", "Interrumpe la clase de forma reiterada."},
                         {"SANCION", "Comparecencia ante la Jefatura."},
                         {"GRAVEDAD", "Leve. Amonestación por escrito"}});
    formtest::anadeFila(p.Bases, tav::data::kTavTerminal, "Temp_Exp",
                        {{"EXPED", "12"},
                         {"EXPED_NUM", "12002"},
                         {"NIVEL", "ESO"},
                         {"CURSO", "2"},
                         {"GRUPO", "B"},
                         {"ALUMNO", "RUIZ SOTO, LUIS"},
                         {"EDAD", 14},
                         {"INSTRUCTOR", "PÉREZ GIL, JUAN"},
                         {"DIA_INCIDE", QDate(2025, 11, 3)},
                         {"FECHA_INI", QDate(2025, 11, 4)},
                         {"DESCRIPCIO", "Rompe una mesa del aula."},
                         {"MED_PROV", "Suspensión del derecho de asistencia."}});
  }
  // The document's text as pdftotext reads it; the PDF is kept beside the window pictures.
  QString texto(const QString& plantilla) {
    // The templates are read from the built program, so these tests also cover the templates
    // themselves.
    const QString ruta = tavtest::kProgramaConstruido + "/" + plantilla;
    const auto doc = tav::common::GeneraInforme(p, ruta);
    // The folder may not exist yet, and the export needs it. The text returned comes from the
    // laid-out document, not from the file saved here.
    QDir().mkpath(tavtest::binaryDir() + "/screenshots");
    tav::report::exportPdf(doc, tavtest::binaryDir() + "/screenshots/" + plantilla + ".pdf");
    return informetest::textoPdf(doc);
  }
};

TEST_F(Documentos, AnIncidentLetterReadsTheSchoolThePupilTheIncidentAndTheSignatures) {
  const QString t = texto("Inf_Dis0.TLF");
  // The texts must appear in this order. The line "28009 Madrid (Madrid)" joins three fields of
  // CENTRO, and "2º ESO B" joins course, level and group.
  EXPECT_TRUE(informetest::enOrden(
      t, {"IES Miguel de Cervantes", "Calle de Alcalá, 123", "28009 Madrid (Madrid)",
          "AMONESTACIÓN POR ESCRITO DEL PROFESOR/A", "RUIZ SOTO, LUIS", "2º ESO B", "12",
          "Matemáticas", "03/11/2025", "10:20",
          "Interrumpe la clase de forma reiterada.", "Leve. Amonestación por escrito",
          "Comparecencia ante la Jefatura.", "Madrid, a ", "El Profesor/a",
          "Fdo.: GARCÍA LÓPEZ, MARTA"}));
}

TEST_F(Documentos, AFileDocumentReadsTheFileItsInstructorAndTheDirector) {
  const QString t = texto("Exped_00.TLF");
  // ALUMNOS has no rows in this fixture, so the 14 years can come only from EDAD in the scratch
  // row. The director's name comes from CENTRO.
  EXPECT_TRUE(informetest::enOrden(
      t, {"IES Miguel de Cervantes", "NOMBRAMIENTO DEL INSTRUCTOR/A",
          "Expediente disciplinario nº 12002", "RUIZ SOTO, LUIS (14 años)", "03/11/2025",
          "12002", "04/11/2025", "PÉREZ GIL, JUAN", "Rompe una mesa del aula.", "El Director/a",
          "Fdo.: Elena Martín Ruiz"}));
}

TEST_F(Documentos, EveryDocumentLaysOutItsRowOnAPageAndNoneOverAnEmptyTable) {
  // One template for the list of descriptions, 12 for incidents and 20 for files: 33 in all.
  QStringList plantillas{"MOTIVOSF.TLD"};
  for (int n = 0; n < 12; ++n) plantillas << PlantillaDisciplina(n);
  for (int n = 0; n < 20; ++n) plantillas << PlantillaExpediente(n);
  // The list of descriptions prints from MOTIVOS, which the fixture leaves empty; without this row
  // it would have no page.
  row("MOTIVOS", {{"ID", 1}, {"DESCRIPCIO", "Falta de respeto a un compañero/a."}});
  for (const QString& plantilla : plantillas) {
    const QString ruta = tavtest::kProgramaConstruido + "/" + plantilla;
    const auto doc = tav::common::GeneraInforme(p, ruta);
    // The failure names the template, since the loop goes through all of them.
    ASSERT_GE(doc.pages.size(), 1u) << plantilla.toStdString();
  }
  // Without rows there is no page to print.
  CrearTablaTemporal(p.Bases);
  // Creating the scratch table again dropped the incident added in SetUp, so the same template now
  // gives no pages at all, not a blank one.
  EXPECT_EQ(tav::common::GeneraInforme(p, tavtest::kProgramaConstruido + "/Inf_Dis6.TLF")
                .pages.size(),
            0u);
}

}  // namespace
