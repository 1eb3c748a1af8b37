// A pupil's grades over the years and the certificates made of them, on the demonstration school
// and its four earlier years (the pupil with the fixed story of DemoAnosAnteriores.h), and on
// small hand-made years for the faults a real installation shows (an unreadable year, a grade
// code the year's scale does not know).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QPushButton>
#include <QComboBox>
#include <cmath>

#include "BuildFolders.h"
#include "DemoAnosAnteriores.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "pupils/expediente/Certificados.h"
#include "pupils/expediente/NotasAnoAlumno.h"
#include "pupils/expediente/TCertificadosForm.h"
#include "report/Renderer.h"

namespace {

using namespace tav::pupils;
using tavtest::rowsOf;

// The averages of a course, from values worked out by hand.
TEST(MediasCurso, ExemptSubjectsAndReligionAndFailures) {
  // Each case gives the notes of one course and the two averages expected, without and with
  // religion. In a note come the code, the value, whether it is passed, whether it counts towards
  // the average, and the exemption mark, empty when there is none.
  struct Caso {
    const char* nombre;
    QVector<NotaParaMedia> notas;
    double sin, con;
  };
  // First case: (6 + 7) / 2 = 6.5 and (6 + 7 + 9) / 3 = 7.33. The average with religion is 0, not
  // a copy of the other, when no religion grade enters it, whether the subject is missing or
  // exempt. An exempt or validated subject leaves the divisor too: MAT 8 beside an exempt EF stays
  // 8, not 4. The four-subject case gives 28.75 / 4 = 7.1875, hence 7.19.
  const QVector<Caso> casos = {
      {"religion apart", {{"MAT", 6, true, true, {}}, {"LCL", 7, true, true, {}}, {"REL", 9, true, true, {}}},
       6.5, 7.33},
      {"no religion", {{"MAT", 6, true, true, {}}, {"LCL", 7, true, true, {}}}, 6.5, 0},
      {"religion counts though its PUNTUA is off",
       {{"MAT", 5, true, true, {}}, {"REL", 8, true, false, {}}}, 5, 6.5},
      {"subject that does not count", {{"MAT", 5, true, true, {}}, {"TUT", 10, true, false, {}}}, 5, 0},
      {"exempt subject out", {{"MAT", 8, true, true, {}}, {"EF", 0, true, true, "E"}}, 8, 0},
      {"exempt religion out of both", {{"MAT", 8, true, true, {}}, {"REL", 0, true, true, "E"}}, 8, 0},
      {"validated out", {{"MAT", 8, true, true, {}}, {"MUS", 0, true, true, "C"}}, 8, 0},
      {"a failed subject makes both 0",
       {{"MAT", 9, true, true, {}}, {"ING", 3, false, true, {}}, {"REL", 9, true, true, {}}}, 0, 0},
      {"an unknown code fails the course", {{"MAT", 9, true, true, {}}, {"LCL", 0, false, true, {}}}, 0, 0},
      {"halves away from zero", {{"A", 7.5, true, true, {}}, {"B", 7.5, true, true, {}}, {"C", 6.5, true, true, {}}, {"D", 7.25, true, true, {}}},
       7.19, 0},
      {"nothing counts", {}, 0, 0},
  };
  for (const Caso& c : casos) {
    // The religion code is an argument, so the calculation picks that subject out by the code it
    // is told.
    const Medias m = CalcularMedias(c.notas, "REL");
    // The comparison allows only a few units in the last place, so the averages must come back
    // already rounded to two decimals: an unrounded 22 / 3 would not match 7.33.
    EXPECT_DOUBLE_EQ(m.SinReligion, c.sin) << c.nombre;
    EXPECT_DOUBLE_EQ(m.ConReligion, c.con) << c.nombre;
  }
}

// ---------------------------------------------------------------- hand-made years

class AnosHechos : public tavtest::Instalacion {
 protected:
  // A year folder of centre A with the tables a pupil's grades are read from.
  QString ano(int ano, bool actual = false) {
    // The year is kept under its stored path, such as C:\TAV\C2023, while the tables are written
    // through the host path that the install root gives for it.
    const QString guardada = QStringLiteral("C:\\TAV\\C%1").arg(ano);
    const QString carpeta = p.Raiz.hostPath(guardada, tav::core::InstallRoot::Parents::Create);
    QDir().mkpath(carpeta);
    // The schemas are loaded once and shared by every year the tests make.
    static const auto tablas = tav::common::loadTableSchemas();
    for (const char* t : {"ALUMNOS", "NIVCUR", "NIVELES", "CENTRO", "ALUMASG", "ALUMASGP", "ALUMOBS",
                          "ASIGCUR", "ASIGNOM", "ALUMNOT", "ALUMNOTP", "NOTAS", "EVALUACI", "EVALDATE"})
      tav::dbf::Table::create(QDir(carpeta).filePath(QString(t) + ".DBF"),
                              tav::common::findTable(tablas, t, FolderKind::Data)->def);
    // The stored path is what gets registered, not the host one, and at most one call in a test
    // passes actual as true.
    registrarCurso(ano, "A", guardada, actual);
    // Adds one row to a table of this year's folder. Columns not named in the map keep what the
    // blank record holds.
    auto fila = [&](const char* t, const QVariantMap& v) {
      auto tabla = tav::dbf::Table::open(QDir(carpeta).filePath(QString(t) + ".DBF"));
      auto r = tabla->blank();
      for (auto it = v.begin(); it != v.end(); ++it) r.setValue(it.key(), it.value());
      tabla->append(r);
    };
    // The year's only grade code is "5", which is what makes the "Z" given below unknown.
    // NIVTIPCLAV joins level, type and code: "ESO" + "1" + "5".
    fila("NOTAS", {{"CLAVE", "5"}, {"ABREVNOTA", "SU"}, {"DESCRIPCIO", "SUFICIENTE-5"}, {"APROBADA", true},
                   {"VALOR", 5}, {"NIVEL", "ESO"}, {"TIPO", "1"}, {"NIVTIP", "ESO1"}, {"NIVTIPCLAV", "ESO15"}});
    // The joined keys are padded to fixed widths: the level fills five places, so "ESO" and "F"
    // give "ESO  F". In EVALDATE the evaluation then fills three before the course, giving "ESO  F
    // 1". A space too few and the key no longer has the shape of the others.
    fila("EVALUACI", {{"CLAVE", "F"}, {"TIPO", "O"}, {"NIVEL", "ESO"}, {"NIVELCLAVE", "ESO  F"}});
    // The final evaluation falls in the June after the year begins: 2025 gives 20/06/2026, the
    // date the test expects.
    fila("EVALDATE", {{"CURSO", "1"}, {"NIVEVAL", "ESO  F"}, {"NIVEVALCUR", "ESO  F  1"},
                      {"FECHA", QDate(ano + 1, 6, 20)}});
    // ORDEN puts MAT before LCL; the test relies on it when it takes subject 0 as MAT and subject
    // 1 as LCL.
    fila("ASIGCUR", {{"CODASIG", "MAT"}, {"NIV_CUR", "ESO1"}, {"NIVCURASIG", "ESO1MAT"}, {"PUNTUA", true},
                     {"VER_ACTAS", true}, {"ORDEN", 1}});
    fila("ASIGCUR", {{"CODASIG", "LCL"}, {"NIV_CUR", "ESO1"}, {"NIVCURASIG", "ESO1LCL"}, {"PUNTUA", true},
                     {"VER_ACTAS", true}, {"ORDEN", 2}});
    fila("ALUMNOS", {{"EXPED", "77"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"}});
    fila("ALUMASG", {{"EXPED", "77"}, {"ASIG", "MAT"}, {"TIPO", "C"}});
    fila("ALUMASG", {{"EXPED", "77"}, {"ASIG", "LCL"}, {"TIPO", "C"}});
    // EXPEDEVAL is the pupil's number padded to six places followed by the evaluation: "77", four
    // spaces, "F".
    fila("ALUMNOT", {{"EXPEDEVAL", "77    F"}, {"EXPED", "77"}, {"ASIG", "MAT"}, {"NOT1", "5"}});
    fila("ALUMNOT", {{"EXPEDEVAL", "77    F"}, {"EXPED", "77"}, {"ASIG", "LCL"}, {"NOT1", "Z"}});
    return carpeta;
  }
};

// The three years hold the same pupil and grades, so a difference between them can only come from
// the damage done to 2024. That year stays registered and its folder stays in place; only the
// content of one table is spoilt.
TEST_F(AnosHechos, UnreadableYearIsSkippedWithANoteAndUnknownCodesWarn) {
  ano(2023);
  const QString roto = ano(2024);
  ano(2025, true);
  // 2024's pupil table is not a table any more: that year is left out, the others are listed.
  QFile f(QDir(roto).filePath("ALUMNOS.DBF"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("esto no es una tabla");
  // Closing writes the text out before the years are read; left in the buffer, it might not be
  // seen.
  f.close();

  const AnosDelAlumno anos = AnosDelAlumnoEnCentro(p, "77");
  // The sizes are asserted, not just expected, because the lines after them index into the lists.
  ASSERT_EQ(anos.Anos.size(), 2);
  EXPECT_EQ(anos.Anos[0].Ano, 2023);
  EXPECT_EQ(anos.Anos[1].Ano, 2025);
  ASSERT_EQ(anos.Notas.size(), 1);
  // The note names the school year by its two halves, so the year that starts in 2024 appears as
  // "2024-25".
  EXPECT_TRUE(anos.Notas[0].startsWith("2024-25: ")) << anos.Notas[0].toStdString();
  // A pupil found in none of the years gives an empty list.
  EXPECT_TRUE(AnosDelAlumnoEnCentro(p, "78").Anos.isEmpty());

  // "Z" is not in NOTAS: not passed, value 0, its code as its text, and a warning.
  const NotasAno n = LeerNotasAno(anos.Anos[1].Carpeta, 2025, "77");
  ASSERT_EQ(n.Asignaturas.size(), 2);
  const Calificacion& lcl = n.Asignaturas[1].Ordinaria;
  EXPECT_EQ(lcl.Codigo, "Z");
  EXPECT_FALSE(lcl.Conocida);
  EXPECT_FALSE(lcl.Aprobada);
  EXPECT_EQ(lcl.Valor, 0);
  EXPECT_EQ(lcl.Texto, "Z");
  // An unknown code still shows as text, but it has no form in words.
  EXPECT_EQ(lcl.EnLetra(), "");
  ASSERT_EQ(n.Avisos.size(), 1);
  EXPECT_TRUE(n.Avisos[0].contains("«Z» de LCL")) << n.Avisos[0].toStdString();
  // The description stored for the code is "SUFICIENTE-5"; in words only the part before the dash
  // is given.
  EXPECT_EQ(n.Asignaturas[0].Ordinaria.EnLetra(), "SUFICIENTE");
  EXPECT_EQ(n.Asignaturas[0].Ordinaria.EnNumero(), "5");
  EXPECT_EQ(n.Ordinaria.Fecha, "20/06/2026");

  // The certificate form gathers the readable years and names the broken one.
  p.PathDatos = anos.Anos[1].Carpeta;
  // The data path is changed first and the bases pointed at it afterwards, both before the form is
  // made on this context.
  p.ApuntarBases();
  p.ExpedActual = "77";
  TCertificadosForm form(p);
  // The form is never shown here, so its activation, which gathers the years, is called by hand.
  form.FormActivate();
  EXPECT_EQ(form.Exped(), "77");
  EXPECT_TRUE(form.Avisos().join("|").contains("2024-25: ")) << form.Avisos().join("|").toStdString();
  EXPECT_TRUE(form.Avisos().join("|").contains("«Z» de LCL"));
  const auto filas = rows("TempCerN", FolderKind::Workstation);
  QStringList anosLeidos;
  for (const auto& r : filas) anosLeidos << r["ANNO"].toString();
  // A year can leave several rows, one after another; dropping the repeats keeps the order in
  // which the years first appear. 2024 must leave none.
  anosLeidos.removeDuplicates();
  EXPECT_EQ(anosLeidos, (QStringList{"2023", "2025"}));
}

// ---------------------------------------------------------------- the demonstration school

class AnosDemo : public ::testing::Test {
 protected:
  // The demonstration school is installed once for the whole suite. Its tests share the folder, so
  // what one writes there is still present for the next.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    raiz_ = new tav::core::InstallRoot(dir_->path());
    tav::demo::OpcionesDemo opciones;
    opciones.programa = tavtest::kProgramaConstruido;
    const auto demo = tavtest::instalarDemo(*raiz_, opciones);
    datos_ = demo.carpetaDatos;
  }
  static void TearDownTestSuite() {
    // The root goes before the temporary directory it was built on, whose deletion removes the
    // files.
    delete raiz_;
    delete dir_;
  }
  // Each test gets its own context over the shared installation. The application object must exist
  // before any widget is made.
  void SetUp() override {
    uitest::ensureApplication();
    p = std::make_unique<tav::common::ContextoPrincipal>(*raiz_);
    servicios = &tavtest::ServiciosGrabados::en(*p);
    p->PathDatos = datos_;
    p->PathTerminal = raiz_->hostPath(tav::demo::kRutaTerminal);
    // The program path ends in a slash because template names are joined straight to it; the
    // terminal path has none, so its users add their own.
    p->PathPrograma = raiz_->programFolder() + QLatin1Char('/');
    p->PathFotos = datos_ + "/Fotos";
    p->IdCentro = "A";
    p->Ano = tav::demo::kAno;
    p->ApuntarBases();
    exped = tav::demo::AlumnoHistorial(datos_);
  }
  QString carpeta(int ano) const {
    return QDir::cleanPath(raiz_->hostPath(QStringLiteral("C:\\TAV\\C%1").arg(ano)));
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline tav::core::InstallRoot* raiz_ = nullptr;
  static inline QString datos_;
  std::unique_ptr<tav::common::ContextoPrincipal> p;
  tavtest::ServiciosGrabados* servicios = nullptr;
  tav::ui::MessageSink sink;
  QString exped;
};

// The class is part of the search because one code can stand for a subject of the course or for
// one pending from an earlier course. The pointer returned leads into n, so it lasts no longer
// than n does; it is null when no subject matches.
const AsignaturaAno* asignatura(const NotasAno& n, const QString& asig, ClaseAsignatura clase) {
  for (const AsignaturaAno& a : n.Asignaturas)
    if (a.Asig == asig && a.Clase == clase) return &a;
  return nullptr;
}

TEST_F(AnosDemo, GradesOfEachYearFromThatYearsOwnTables) {
  const AnosDelAlumno anos = AnosDelAlumnoEnCentro(*p, exped);
  ASSERT_TRUE(anos.Notas.isEmpty()) << anos.Notas.join("|").toStdString();
  QStringList vistos;
  for (const AnoDelAlumno& a : anos.Anos) vistos << QString("%1 %2%3").arg(a.Ano).arg(a.Nivel, a.Curso);
  EXPECT_EQ(vistos, (QStringList{"2022 ESO1", "2023 ESO2", "2024 ESO2", "2025 ESO3", "2026 ESO4"}));

  // Every case repeats the facts of its year and adds one subject of it. An empty key means that
  // evaluation is absent, and an empty grade that the subject has no text there.
  struct Caso {
    int ano;
    bool repite;
    const char* ordinaria;
    const char* extraordinaria;
    bool promoO, promoE;
    const char* asig;
    ClaseAsignatura clase;
    const char* notaO;
    const char* notaE;
    const char* exenta;
  };
  const ClaseAsignatura C = ClaseAsignatura::Curso, O = ClaseAsignatura::Optativa,
                        P = ClaseAsignatura::Pendiente;
  // The rows follow one story. ING is failed twice in 2023 with no promotion, so 2024 repeats the
  // course; it is failed again, but this time the pupil is promoted, and ING returns in 2025 as a
  // pending subject and is passed.
  const Caso casos[] = {
      {2022, false, "F", "", true, false, "MAT", C, "SOBRESALIENTE", "", ""},
      {2022, false, "F", "", true, false, "REL", O, "SOBRESALIENTE", "", ""},
      {2023, false, "F", "E", false, false, "MAT", C, "INSUFICIENTE", "SUFICIENTE", ""},
      {2023, false, "F", "E", false, false, "ING", C, "INSUFICIENTE", "INSUFICIENTE", ""},
      {2023, false, "F", "E", false, false, "AE", O, "SUFICIENTE", "", ""},
      {2024, true, "F", "", true, false, "ING", C, "INSUFICIENTE", "", ""},
      {2024, true, "F", "", true, false, "REL", O, "SUFICIENTE", "", ""},
      {2025, false, "F", "", true, false, "EF", C, "", "", "E"},
      {2025, false, "F", "", true, false, "ING", P, "SUFICIENTE", "", ""},
      {2025, false, "F", "", true, false, "FQ", C, "NOTABLE", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QString("%1 %2").arg(c.ano).arg(c.asig).toStdString());
    const NotasAno n = LeerNotasAno(carpeta(c.ano), c.ano, exped);
    ASSERT_TRUE(n.Encontrado);
    EXPECT_EQ(n.Repite, c.repite);
    EXPECT_EQ(n.Ordinaria.Clave, c.ordinaria);
    EXPECT_EQ(n.Extraordinaria.Clave, c.extraordinaria);
    EXPECT_EQ(n.PromocionOrdinaria, c.promoO);
    EXPECT_EQ(n.PromocionExtraordinaria, c.promoE);
    EXPECT_TRUE(n.Avisos.isEmpty());
    const AsignaturaAno* a = asignatura(n, c.asig, c.clase);
    // A missing subject ends the test here, before the pointer is used.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Ordinaria.Texto, c.notaO);
    EXPECT_EQ(a->Extraordinaria.Texto, c.notaE);
    EXPECT_EQ(a->Exenta, c.exenta);
  }
  // The pending subject of 2025 belongs to the second course; the exemption of 2025 is not
  // carried back to 2022, where EF was graded.
  EXPECT_EQ(asignatura(LeerNotasAno(carpeta(2025), 2025, exped), "ING", P)->Curso, "2");
  // This result is kept in a variable because the pointers taken from it below need it alive.
  const NotasAno n22 = LeerNotasAno(carpeta(2022), 2022, exped);
  EXPECT_EQ(asignatura(n22, "EF", C)->Exenta, "");
  EXPECT_EQ(asignatura(n22, "EF", C)->Ordinaria.Texto, "NOTABLE");
  EXPECT_EQ(n22.Lugar, "Madrid");
}

TEST_F(AnosDemo, EveryCertificateKindWithItsRowsAveragesAndPages) {
  p->ExpedActual = exped;
  TCertificadosForm form(*p);
  form.show();
  form.FormActivate();
  ASSERT_EQ(form.Exped(), exped);
  EXPECT_TRUE(form.Avisos().isEmpty()) << form.Avisos().join("|").toStdString();
  EXPECT_EQ(form.NivelesComboBox->count(), 1);
  EXPECT_EQ(form.NivelesComboBox->itemText(0), "ESO");
  // The certificate buttons are numbered from 1, and the constants used below to pick one index
  // the same array.
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(form.Certif[i]->isEnabled()) << i;

  // Nothing chosen.
  form.BitBtn3->click();
  ASSERT_FALSE(sink.messages.isEmpty());
  EXPECT_EQ(sink.messages.last().text, "Seleccione un modelo de Certificado");

  // "Académico Oficial": every ESO course, attempts side by side, averages worked out by hand.
  form.Certif[TCertificadosForm::Academico]->click();
  EXPECT_FALSE(form.NivelesComboBox->isHidden());
  form.BitBtn3->click();
  // The whole list is compared, so this also proves that the earlier click, with no kind chosen,
  // asked for no report.
  ASSERT_EQ(servicios->informes, QStringList{"Certif21.TCE"});
  const auto cursos = rowsOf(p->PathTerminal + "/TempCerR.DBF");
  QMap<QString, QVariantMap> porCurso;
  // Rows are keyed by level and course. The map sorts its keys, which fixes the order compared
  // next; ESO4, the current course, must not appear.
  for (const auto& r : cursos) porCurso[r["NC"].toString()] = r;
  EXPECT_EQ(porCurso.keys(), (QStringList{"ESO1", "ESO2", "ESO3"}));
  // The digit in the column name is the attempt, and the last letter the ordinary or extraordinary
  // evaluation. Here the columns hold school years; in TempCerF the same names hold the grade
  // texts.
  EXPECT_EQ(porCurso["ESO2"]["C1O"], "2023/2024");
  EXPECT_EQ(porCurso["ESO2"]["C1E"], "2023/2024");
  EXPECT_EQ(porCurso["ESO2"]["C2O"], "2024/2025");
  EXPECT_EQ(porCurso["ESO2"]["C3O"], "2025/2026");  // the pending subject passed in 3º
  struct Media {
    const char* curso;
    double sin, con;
  };
  // 1º (another school's grades): ten subjects 8 × 7.5 + 9.5 + 6 = 75.5; religion 9.5.
  // 2º: the last attempt of each; ING passed as pending (5), religion taken in the repetition
  //     (5), the alternative AE does not count: 8 × 7.5 + 6 + 5 = 71 over 10; (71 + 5) / 11.
  // 3º: EF exempt is out of both: 7 × 7.5 + 5 = 57.5 over 8; (57.5 + 6) / 9.
  for (const Media& m : {Media{"ESO1", 7.55, 7.73}, Media{"ESO2", 7.10, 6.91}, Media{"ESO3", 7.19, 7.06}}) {
    // The sums above give 71 / 10 = 7.10 and 76 / 11 = 6.91 for the second course, and 57.5 / 8 =
    // 7.1875, stored as 7.19, for the third.
    EXPECT_DOUBLE_EQ(porCurso[m.curso]["MEDIA_SIN"].toDouble(), m.sin) << m.curso;
    EXPECT_DOUBLE_EQ(porCurso[m.curso]["MEDIA_CON"].toDouble(), m.con) << m.curso;
  }
  QMap<QString, QVariantMap> porAsig;
  for (const auto& r : rowsOf(p->PathTerminal + "/TempCerF.DBF")) porAsig[r["NIVCURASIG"].toString()] = r;
  EXPECT_EQ(porAsig["ESO2ING"]["C1O"], "INSUFICIENTE");
  EXPECT_EQ(porAsig["ESO2ING"]["C1E"], "INSUFICIENTE");
  EXPECT_EQ(porAsig["ESO2ING"]["C2O"], "INSUFICIENTE");
  EXPECT_EQ(porAsig["ESO2ING"]["C3O"], "SUFICIENTE");
  // Three failures do not outweigh the pass in the third attempt: the subject counts as passed.
  EXPECT_EQ(porAsig["ESO2ING"]["APROBADA"], true);
  EXPECT_EQ(porAsig["ESO2MAT"]["C1E"], "SUFICIENTE");
  EXPECT_EQ(porAsig["ESO3EF"]["C1O"], "Exención");
  EXPECT_EQ(porAsig["ESO2AE"]["PUNTUA"], false);
  EXPECT_FALSE(porAsig.contains("ESO1TUT"));

  // The click has only left the template's name in the recorded list, so the report is generated
  // here, once the temporary tables have been filled.
  const auto doc = tav::common::GeneraInforme(*p, p->PathPrograma + "Certif21.TCE");
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(texto, {"IES Miguel de Cervantes", "CERTIFICACIÓN ACADÉMICA OFICIAL",
                                           "EDUCACIÓN SECUNDARIA OBLIGATORIA", "CERTIFICA:",
                                           "2023/2024", "2024/2025", "2025/2026", "INGLÉS",
                                           "INSUFICIENTE", "SUFICIENTE", "Nota media sin Religión: 7,10",
                                           "Vº Bº El Director/a", "El Secretario/a"}));
  // The image is kept for looking at; no check compares it.
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/certificado_academico.png");

  // "Calificaciones" of the year in the box (the current one has no final grades yet): 2025.
  servicios->informes.clear();
  // The year is chosen, its change handler called and the pupil searched again before a kind is
  // picked, so that the certificate is made on 2025.
  form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("2025"));
  form.ComboBox1Change(form.ComboBox1->currentIndex());
  form.BotonBuscarAlumnoClick();
  form.Certif[TCertificadosForm::Calificaciones]->click();
  form.BitBtn3->click();
  ASSERT_EQ(servicios->informes, QStringList{"Certif_1.TCE"});
  const auto un = rowsOf(p->PathTerminal + "/TempCerR.DBF");
  // The course table is filled afresh for each certificate: the three rows of the academic one
  // have given way to a single row.
  ASSERT_EQ(un.size(), 1);
  EXPECT_EQ(un[0]["NC"], "ESO3");
  EXPECT_EQ(un[0]["C1O"], "2025/2026");
  EXPECT_DOUBLE_EQ(un[0]["MEDIA_SIN"].toDouble(), 7.19);
  const QString calif = informetest::textoPdf(tav::common::GeneraInforme(*p, p->PathPrograma + "Certif_1.TCE"));
  EXPECT_TRUE(informetest::enOrden(calif, {"CERTIFICADO DE CALIFICACIONES", "2025/2026", "Exención",
                                           "FÍSICA Y QUÍMICA", "NOTABLE", "Nota media con Religión: 7,06"}));
  tav::report::renderPageImage(tav::common::GeneraInforme(*p, p->PathPrograma + "Certif_1.TCE"), 0,
                               90)
      .save(tavtest::binaryDir() + "/screenshots/certificado_calificaciones.png");

  // The four certificates of enrolment and insurance, on the year in the box.
  struct Simple {
    // The type is the index of the button. The template serves twice, as the name expected in the
    // recorded list and as the file to generate.
    int tipo;
    const char* plantilla;
    const char* titulo;
  };
  for (const Simple& s : {Simple{TCertificadosForm::ExencionSE, "Exenc_SE.TCE", "EXENCIÓN DEL SEGURO ESCOLAR"},
                          Simple{TCertificadosForm::AbonoSE, "Abono_SE.TCE", "ABONO DEL SEGURO ESCOLAR"},
                          Simple{TCertificadosForm::Matricula, "Certif_0.TCE", "CERTIFICADO DE MATRÍCULA"},
                          Simple{TCertificadosForm::MatriculaAsistencia, "Matr_Asi.TCE", "ASISTENCIA A CLASE"}}) {
    // Emptied on each pass, so that the comparison sees just the report of this certificate.
    servicios->informes.clear();
    form.Certif[s.tipo]->click();
    form.BitBtn3->click();
    ASSERT_EQ(servicios->informes, QStringList{s.plantilla});
    const QString t = informetest::textoPdf(tav::common::GeneraInforme(*p, p->PathPrograma + s.plantilla));
    // The box still holds 2025, so all four must print 2025/2026.
    EXPECT_TRUE(informetest::enOrden(t, {"IES Miguel de Cervantes", s.titulo, "CERTIFICA:", "2025/2026",
                                         "EDUCACIÓN SECUNDARIA", "Fdo.:"}))
        << s.plantilla;
  }
}

}  // namespace
