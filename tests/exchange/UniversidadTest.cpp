#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

#include "../support/CapturaMensaje.h"
#include "../support/EscuelaDemo.h"
#include "../support/InformeTestSupport.h"
#include "../support/Instalacion.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "core/CodePage.h"
#include "data/TableDataset.h"
#include "exchange/FicheroUniversidad.h"
#include "exchange/TExportUniversidadForm.h"
#include "exchange/TUniversidad_VerDatosForm.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"

using namespace tav::exchange;

namespace {

// A field of a golden line: the value as the university must find it, filled to its width.
QString F(const char* valor, int ancho) { return QString::fromUtf8(valor).leftJustified(ancho); }

// A calle of 46 characters: longer than the file's 24 (Cantabria) and 40 of the table.
const char* const kCalleLarga = "AVENIDA DE LOS CASTROS 1234 ESCALERA B PISO 3";

// Two second-year Bachillerato pupils with grades, and two who must be left out.
class Universidad : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMNOT", "ASIGCUR", "NOTAS", "PROVIN", "EVALUACI",
                          "NIVCUR", "ASIGNOM"})
      create(QString::fromLatin1(t));
    row("NIVCUR", {{"NIVEL", "BAC"}, {"CURSO", "1"}});
    row("NIVCUR", {{"NIVEL", "BAC"}, {"CURSO", "2"}});
    row("EVALUACI",
        {{"CLAVE", "JUN"}, {"TIPO", "O"}, {"NIVEL", "BAC"}, {"NIVELCLAVE", "BAC  JUN"}});
    for (const auto& [clave, valor] :
         {std::pair{"5", 5}, std::pair{"7", 7}, std::pair{"9", 9}, std::pair{"M", 10}})
      row("NOTAS", {{"NIVEL", "BAC"}, {"TIPO", "1"}, {"CLAVE", clave}, {"VALOR", valor}});
    row("NOTAS", {{"NIVEL", "ESO"}, {"TIPO", "1"}, {"CLAVE", "9"}, {"VALOR", 1}});
    row("ASIGCUR", {{"NIVCURASIG", "BAC2MAT"}, {"PUNTUA", true}});
    row("ASIGCUR", {{"NIVCURASIG", "BAC2LEN"}, {"PUNTUA", true}});
    row("ASIGCUR", {{"NIVCURASIG", "BAC2REL"}, {"PUNTUA", false}});
    row("PROVIN", {{"CODIGO", 9}, {"PROVINCIA", "BURGOS"}});
    for (const char* cod : {"IN", "FR", "AL"}) row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", cod}});

    row("ALUMNOS", {{"EXPED", "101"},
                    {"APELLIDO1", "GARCIA"},
                    {"APELLIDO2", "LOPEZ"},
                    {"NOMBRE", "ANA"},
                    {"SEXO", "M"},
                    {"DNI", "12345678Z"},
                    {"FENAC", QDate(2008, 3, 7)},
                    {"NATDE", "ARANDA"},
                    {"PROVNATDE", "BURGOS"},
                    {"DIRECCION", "CALLE MAYOR 1"},
                    {"LOCALIDAD", "SANTANDER"},
                    {"CP", "39001"},
                    {"TELEFONO", "942123456"},
                    {"NOMPADRE", "JUAN"},
                    {"NOMMADRE", "MARIA"},
                    {"NIVEL", "BAC"},
                    {"CURSO", "2"},
                    {"OPCION", "B"},
                    {"NUMSS", "391234567890"},
                    {"NUM6", 7.0},
                    {"NUM7", 10}});
    // No birth date, no province of birth, a long street and telephone, a first-year average
    // below five: no global grade.
    row("ALUMNOS", {{"EXPED", "102"},
                    {"APELLIDO1", "RUIZ"},
                    {"APELLIDO2", "PEÑA"},
                    {"NOMBRE", "LUIS"},
                    {"SEXO", "H"},
                    {"DNI", "X1234567L"},
                    {"NATDE", "LIMA"},
                    {"DIRECCION", kCalleLarga},
                    {"LOCALIDAD", "TORRELAVEGA"},
                    {"CP", "39300"},
                    {"TELEFONO", "942111222333"},
                    {"NOMMADRE", "ROSA"},
                    {"NIVEL", "bac"},
                    {"CURSO", "2"},
                    {"OPCION", "G"},
                    {"NUMSS", "39"},
                    {"NUM6", 4.0},
                    {"NUM7", 9}});
    row("ALUMNOS", {{"EXPED", "103"}, {"APELLIDO1", "ESO"}, {"NIVEL", "ESO"}, {"CURSO", "2"}});
    row("ALUMNOS", {{"EXPED", "104"}, {"APELLIDO1", "PRIMERO"}, {"NIVEL", "BAC"}, {"CURSO", "1"}});

    row("ALUMASG", {{"EXPED", "101"}, {"ASIG", "MAT"}});
    row("ALUMASG", {{"EXPED", "101"}, {"ASIG", "IN"}});
    row("ALUMASG", {{"EXPED", "102"}, {"ASIG", "FR"}});
    // Ana: 9 and 7 count, religion does not, an evaluation of another kind does not.
    row("ALUMNOT", {{"EXPEDEVAL", "101   JUN"}, {"EXPED", "101"}, {"ASIG", "MAT"}, {"NOT1", "9"}});
    row("ALUMNOT", {{"EXPEDEVAL", "101   JUN"}, {"EXPED", "101"}, {"ASIG", "LEN"}, {"NOT1", "7"}});
    row("ALUMNOT", {{"EXPEDEVAL", "101   JUN"}, {"EXPED", "101"}, {"ASIG", "REL"}, {"NOT1", "5"}});
    row("ALUMNOT", {{"EXPEDEVAL", "101   1EV"}, {"EXPED", "101"}, {"ASIG", "MAT"}, {"NOT1", "5"}});
    // Luis: a grade code typed in lower case is still the level's code.
    row("ALUMNOT", {{"EXPEDEVAL", "102   JUN"}, {"EXPED", "102"}, {"ASIG", "MAT"}, {"NOT1", "m"}});
  }

  void row(const char* tabla, const QVariantMap& valores) {
    InstalacionTemporal::row(QString::fromLatin1(tabla), valores);
  }

  ParametrosBacUni Parametros(const QString& comunidad) const {
    ParametrosBacUni p;
    p.Comunidad = comunidad;
    p.Curso = QStringLiteral("2");
    p.Niveles = {QStringLiteral("BAC")};
    p.OpcCN2 = QStringLiteral("A,B");
    p.OpcCS2 = QStringLiteral("E,F,G");
    p.OpcAR2 = QStringLiteral("H,I");
    p.OpcTE2 = QStringLiteral("C,D");
    p.OpcTecnica = QStringLiteral("A,C,E");
    p.OpcSalud = QStringLiteral("B,D");
    p.OpcSociales = QStringLiteral("G,H");
    p.OpcHumanidades = QStringLiteral("I");
    p.OpcArtes = QStringLiteral("J");
    p.AsigIN = QStringLiteral("IN");
    p.AsigFR = QStringLiteral("FR");
    p.AsigAL = QStringLiteral("AL");
    return p;
  }

  // The file's bytes as they must be, each byte shown as one character (Latin-1), so that a
  // difference shows where it is.
  static QString Esperado(const QStringList& lineas) {
    QString t = QStringLiteral("Alumnos 2º Bachillerato\r\n");
    for (const QString& l : lineas) t += l + QStringLiteral("\r\n");
    return QString::fromLatin1(tav::core::encode(tav::core::CodePage::Cp1252, t));
  }
  QString Fichero(const QString& comunidad) {
    EXPECT_EQ(ElaborarBacUni(p.Bases, Parametros(comunidad)), 2);
    return QString::fromLatin1(FicheroUniversidad(comunidad, FilasBacUni(p.Bases)));
  }
};

TEST_F(Universidad, LaTablaTomaLosAlumnosDelCursoConSusMedias) {
  ASSERT_EQ(ElaborarBacUni(p.Bases, Parametros(kCantabria)), 2);
  const auto filas = rows(kTablaBacUni, FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 2);
  const bool anaPrimero = filas[0]["APELLIDO1"].toString() == QLatin1String("GARCIA");
  const QVariantMap& ana = filas[anaPrimero ? 0 : 1];
  const QVariantMap& luis = filas[anaPrimero ? 1 : 0];
  EXPECT_EQ(ana["SEXO"].toString(), "M");
  EXPECT_EQ(luis["SEXO"].toString(), "V");
  EXPECT_EQ(ana["PROV_NAC"].toInt(), 9);
  EXPECT_TRUE(luis["PROV_NAC"].isNull());
  EXPECT_EQ(ana["IDIOMA"].toString(), "IN");
  EXPECT_EQ(luis["IDIOMA"].toString(), "FR");
  EXPECT_EQ(ana["MODALIDAD"].toString(), "01");
  EXPECT_EQ(luis["MODALIDAD"].toString(), "03");
  EXPECT_EQ(ana["CALLE"].toString(), "CALLE MAYOR 1");
  EXPECT_EQ(luis["CALLE"].toString(), QString::fromLatin1(kCalleLarga).left(40));
  EXPECT_DOUBLE_EQ(ana["NOTA1"].toDouble(), 7.0);
  EXPECT_DOUBLE_EQ(ana["NOTA2"].toDouble(), 8.0);  // (9 + 7) / 2
  EXPECT_EQ(ana["NUMASIG2"].toInt(), 2);
  EXPECT_NEAR(ana["NOTAGLOBAL"].toDouble(), (10 * 7.0 + 2 * 8.0) / 12, 0.001);
  EXPECT_TRUE(luis["NOTA1"].isNull());
  EXPECT_DOUBLE_EQ(luis["NOTA2"].toDouble(), 10.0);
  EXPECT_TRUE(luis["NOTAGLOBAL"].isNull());
}

TEST_F(Universidad, ModalidadSegunLaComunidad) {
  const ParametrosBacUni cantabria = Parametros(kCantabria);
  const ParametrosBacUni murcia = Parametros(kMurcia);
  const ParametrosBacUni otra = Parametros(QStringLiteral("Galicia"));
  struct Caso {
    const char* opcion;
    const char* enCantabria;
    const char* enMurcia;
  };
  for (const Caso& c :
       {Caso{"A", "01", "A"}, Caso{"C", "02", "A"}, Caso{"G", "03", "C"}, Caso{"H", "04", "C"},
        Caso{"I", "04", "D"}, Caso{"J", "", "E"}, Caso{"", "", ""}, Caso{"Z", "", ""}}) {
    const QString opcion = QString::fromLatin1(c.opcion);
    EXPECT_EQ(CodigoModalidad(cantabria, opcion), QString::fromLatin1(c.enCantabria)) << c.opcion;
    EXPECT_EQ(CodigoModalidad(murcia, opcion), QString::fromLatin1(c.enMurcia)) << c.opcion;
    EXPECT_EQ(CodigoModalidad(otra, opcion), QString()) << c.opcion;
  }
  // A letter is an entry of the list, not a piece of its text: "," is no option.
  EXPECT_EQ(CodigoModalidad(cantabria, QStringLiteral(",")), QString());
}

TEST_F(Universidad, LineasDeCantabria) {
  const QString ana = F("GARCIA", 20) + F("LOPEZ", 20) + F("ANA", 24) + F("M", 1) +
                      F("12345678Z", 10) + F("07032008", 8) + F("ARANDA", 30) + F("09", 2) +
                      F("CALLE MAYOR 1", 24) + F("SANTANDER", 30) + F("39001", 5) +
                      F("942123456", 12) + F("JUAN", 20) + F("MARIA", 20) + F("I", 1) + F("01", 2) +
                      F("391234567890", 12);
  // No birth date: blanks; no province: "00"; the street cut to its 24 characters.
  const QString luis = F("RUIZ", 20) + F("PEÑA", 20) + F("LUIS", 24) + F("V", 1) +
                       F("X1234567L", 10) + F("", 8) + F("LIMA", 30) + F("00", 2) +
                       F("AVENIDA DE LOS CASTROS 1", 24) + F("TORRELAVEGA", 30) + F("39300", 5) +
                       F("942111222333", 12) + F("", 20) + F("ROSA", 20) + F("F", 1) + F("03", 2) +
                       F("39", 12);
  ASSERT_EQ(ana.size(), kLineaCantabria);
  ASSERT_EQ(luis.size(), kLineaCantabria);
  EXPECT_EQ(Fichero(kCantabria), Esperado({ana, luis}));
}

TEST_F(Universidad, LineasDeMurciaConComaDecimalFija) {
  // The machine in English and C: the grade keeps the Spanish comma all the same.
  const QLocale antes;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  std::setlocale(LC_ALL, "C");
  const QString fichero = Fichero(kMurcia);
  QLocale::setDefault(antes);

  const QString ana = F("12345678Z", 10) + F("ANA", 30) + F("GARCIA LOPEZ", 50) +
                      F("CALLE MAYOR 1", 50) + F("SANTANDER", 60) + F("", 60) + F("39001", 5) +
                      F("07032008", 8) + F("942123456", 9) + F("M", 1) + F("07,17", 5) +
                      F("24", 2) + F("B", 1);
  const QString luis = F("X1234567L", 10) + F("LUIS", 30) + F("RUIZ PEÑA", 50) +
                       F("AVENIDA DE LOS CASTROS 1234 ESCALERA B P", 50) + F("TORRELAVEGA", 60) +
                       F("", 60) + F("39300", 5) + F("", 8) + F("942111222", 9) + F("V", 1) +
                       F("00,00", 5) + F("25", 2) + F("C", 1);
  ASSERT_EQ(ana.size(), kLineaMurcia);
  EXPECT_EQ(fichero, Esperado({ana, luis}));
}

TEST(FicheroUniversidad, CadaCampoSeCortaASuAnchoSinMoverLosDemas) {
  FilaUniversidad f;
  f.Apellido1 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // 26 for 20
  f.Apellido2 = QStringLiteral("SEGUNDO");
  f.Nombre = QString(30, QLatin1Char('N'));  // 30 for 24 (Cantabria), exactly 30 (Murcia)
  f.Dni = QStringLiteral("123456789012");    // 12 for 10
  f.ProvNac = 123;
  f.Modalidad = QStringLiteral("01");
  f.Nus = QStringLiteral("39123456789012");  // 14 for 12
  f.NotaGlobal = 10.0;
  const QString c = LineaCantabria(f);
  ASSERT_EQ(c.size(), kLineaCantabria);
  EXPECT_EQ(c.mid(0, 20), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  EXPECT_EQ(c.mid(20, 20), F("SEGUNDO", 20));
  EXPECT_EQ(c.mid(40, 24), QString(24, QLatin1Char('N')));
  EXPECT_EQ(c.mid(65, 10), QStringLiteral("1234567890"));
  EXPECT_EQ(c.mid(113, 2), QStringLiteral("12"));
  EXPECT_EQ(c.right(14), QStringLiteral("01391234567890"));
  const QString m = LineaMurcia(f);
  ASSERT_EQ(m.size(), kLineaMurcia);
  EXPECT_EQ(m.mid(0, 10), QStringLiteral("1234567890"));
  EXPECT_EQ(m.mid(10, 30), f.Nombre);
  EXPECT_EQ(m.mid(40, 50), F("ABCDEFGHIJKLMNOPQRSTUVWXYZ SEGUNDO", 50));
  EXPECT_EQ(m.mid(283, 5), QStringLiteral("10,00"));
  EXPECT_EQ(m.right(3), QStringLiteral("  0"));
}

TEST_F(Universidad, OtraComunidadSoloLaPrimeraLinea) {
  EXPECT_EQ(Fichero(QStringLiteral("Galicia")), Esperado({}));
}

TEST_F(Universidad, ElaborarPreguntaAntesDeSustituirLaTablaAnterior) {
  TExportUniversidadForm form(p);
  EXPECT_TRUE(form.BotonEditarBAC->isHidden());  // no table built yet
  form.ComunidadComboBox->setEditText(kMurcia);
  form.BotonElaborarClick();
  EXPECT_EQ(p.Comunidad, kMurcia);
  EXPECT_FALSE(form.BotonElaborar->isEnabled());
  EXPECT_FALSE(form.BotonEditarBAC->isHidden());
  // Nothing to replace yet: no question, only what was built and where.
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].text,
            QStringLiteral("Datos elaborados: 2 alumnos de 2º de Bachillerato. Revíselos y "
                           "escriba el fichero con «Editar Datos»."));
  sink->messages.clear();
  const auto primera = rows(kTablaBacUni, FolderKind::Workstation);
  ASSERT_EQ(primera.size(), 2);
  for (const auto& fila : primera)
    EXPECT_TRUE(fila["MODALIDAD"].toString() == "B" || fila["MODALIDAD"].toString() == "C");

  // A second form over the table built: Cancel keeps it, OK builds it anew for the new region.
  TExportUniversidadForm otra(p);
  otra.ComunidadComboBox->setEditText(kCantabria);
  sink->answers = {tav::ui::Button::Cancel};
  otra.BotonElaborarClick();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].caption,
            QStringLiteral("Elaboración fichero alumnos BACHILLERATO -> Selectividad"));
  // The table may hold corrections typed in «Editar Datos»: Enter keeps it.
  EXPECT_EQ(sink->messages[0].defaultButton, tav::ui::Button::Cancel);
  EXPECT_EQ(rows(kTablaBacUni, FolderKind::Workstation), primera);
  sink->answers = {tav::ui::Button::Ok};
  otra.BotonElaborarClick();
  QStringList modalidades =
      column(kTablaBacUni, QStringLiteral("MODALIDAD"), FolderKind::Workstation);
  modalidades.sort();
  EXPECT_EQ(modalidades, (QStringList{QStringLiteral("01"), QStringLiteral("03")}));
}

TEST_F(Universidad, ElListadoMuestraLaTablaElaborada) {
  create(QStringLiteral("CENTRO"));
  row("CENTRO", {{"NOMBRE", "IES Marqués de Santillana"}});
  ElaborarBacUni(p.Bases, Parametros(kCantabria));
  const QString texto = informetest::textoPdf(
      tav::common::GeneraInforme(p, tavtest::kProgramaConstruido + QStringLiteral("/BAC_UNI.qr2")));
  EXPECT_TRUE(informetest::enOrden(
      texto, {QString::fromUtf8("IES Marqués de Santillana"), "GARCIA LOPEZ, ANA", "12345678Z",
              "7,00", "8,00", "7,17", "391234567890", QString::fromUtf8("RUIZ PEÑA, LUIS"), "10,00",
              "Total de alumnos: 2"}))
      << texto.toStdString();
}

// The form as the menu opens it with the user's level, the table built beforehand.
class UniversidadFormulario : public Universidad {
 protected:
  void SetUp() override {
    Universidad::SetUp();
    ElaborarBacUni(p.Bases, Parametros(kCantabria));
    p.Comunidad = kCantabria;
  }
  std::unique_ptr<TUniversidad_VerDatosForm> VerDatos(int nivel) {
    padre = std::make_unique<TExportUniversidadForm>(p);
    tav::common::SoloLectura(nivel, padre.get());
    auto* form = new TUniversidad_VerDatosForm(p, padre.get());
    if (tav::ui::isReadOnlyForm(padre.get())) tav::ui::makeReadOnly(form);
    form->ElegirCarpeta = [this](QWidget*) { return destino.path(); };
    return std::unique_ptr<TUniversidad_VerDatosForm>(form);
  }
  std::unique_ptr<TExportUniversidadForm> padre;
  QTemporaryDir destino;
};

TEST_F(UniversidadFormulario, ElFicheroVaEnteroALaCarpetaElegida) {
  auto form = VerDatos(tav::common::AccesoTotal);
  EXPECT_TRUE(form->BitBtn1->isEnabled());
  form->BitBtn1Click();
  QFile f(QDir(destino.path()).filePath(kFicheroBacUni));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), FicheroUniversidad(kCantabria, FilasBacUni(p.Bases)));
  // Nothing but the file is left there: no temporary name.
  EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList{kFicheroBacUni});
  EXPECT_FALSE(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
  EXPECT_TRUE(QFile::exists(QDir(p.PathTerminal).filePath(kFicheroBacUni)));
  EXPECT_EQ(messages().last(), QStringLiteral("Fichero BAC_UNI.TXT copiado en %1: %2 alumnos.")
                                   .arg(QDir::toNativeSeparators(destino.path()))
                                   .arg(FilasBacUni(p.Bases).size()));

  form->BitBtn2Click();
  EXPECT_TRUE(QFile::exists(QDir(destino.path()).filePath(QStringLiteral("BAC_UNI.DBF"))));
  EXPECT_TRUE(QFile::exists(QDir(destino.path()).filePath(QStringLiteral("BAC_UNI.MDX"))));
  EXPECT_TRUE(form->TablaBAC->isActive());
}

TEST_F(UniversidadFormulario, UnUsuarioDeSoloLecturaVeLosDatosPeroNoLosExporta) {
  auto form = VerDatos(tav::common::AccesoLectura);
  EXPECT_FALSE(padre->BotonElaborar->isEnabled());
  EXPECT_TRUE(padre->BotonImprimirBAC->isEnabled());
  EXPECT_FALSE(form->BitBtn1->isEnabled());
  EXPECT_FALSE(form->BitBtn2->isEnabled());
  EXPECT_EQ(form->TablaBAC->recordCount(), 2);
  form->BitBtn1Click();
  form->BitBtn2Click();
  padre->BotonElaborarClick();
  EXPECT_TRUE(QDir(destino.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(rows(kTablaBacUni, FolderKind::Workstation).size(), 2);
  padre->BotonImprimirBACClick();
  EXPECT_EQ(servicios.informes, QStringList{QStringLiteral("BAC_UNI.qr2")});
}

// Opened on a 1366x768 screen, the data window shows its twenty columns side by side (room left
// for the window's frame).
TEST_F(UniversidadFormulario, LaVentanaDeDatosMuestraTodasSusColumnas) {
  auto form = VerDatos(tav::common::AccesoTotal);
  form->show();
  QCoreApplication::processEvents();
  QStringList anchos;
  for (int c = 0; c < form->DBGrid1->model()->columnCount(); ++c)
    anchos << QString::number(form->DBGrid1->columnWidth(c));
  EXPECT_LE(form->width(), 1366 - 16) << anchos.join(' ').toStdString();
  EXPECT_LE(form->height(), 768 - 60);
  EXPECT_EQ(form->DBGrid1->model()->columnCount(), 20);
  EXPECT_EQ(form->DBGrid1->horizontalScrollBar()->maximum(), 0)
      << "window " << form->width() << " wide, grid viewport " << form->DBGrid1->viewport()->width();
  uitest::saveScreenshot(form.get(), QStringLiteral("universidad-datos"));
}

// Each language box starts on the school's subject for it: the code of the list when the school
// has it, else the subject named after the language (whatever its code, case or accents).
TEST_F(Universidad, LasCajasDeIdiomaEmpiezanEnLaAsignaturaDelCentro) {
  const auto codigos = [this] {
    TExportUniversidadForm form(p);
    return QStringList{form.ComboIN->currentData().toString(), form.ComboFR->currentData().toString(),
                       form.ComboAL->currentData().toString(), form.ComboIT->currentData().toString()};
  };
  row("ASIGNOM", {{"COD", "ING"}, {"ASIGNATURA", "INGLÉS"}});
  EXPECT_EQ(codigos(), (QStringList{"IN", "FR", "AL", ""}));  // the codes of the list win

  create(QStringLiteral("ASIGNOM"));
  for (const auto& [cod, nombre] : {std::pair{"MAT", "MATEMÁTICAS"}, {"ING", "INGLÉS"},
                                    {"ING2", "INGLÉS II"}, {"FRA", "Frances"},
                                    {"ALE", "ALEMÁN 2º"}, {"ITA", "ITALIANO"}})
    row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", QString::fromUtf8(nombre)}});
  EXPECT_EQ(codigos(), (QStringList{"ING", "FRA", "ALE", ""}));
}

class UniversidadDemo : public tavtest::EscuelaDemoTest {};

// On the demonstration school: English is preset to its "ING", French to "FR"; building the data
// says how many pupils went where.
TEST_F(UniversidadDemo, ElIdiomaDelCentroYElResumenDeLaElaboracion) {
  auto c = contexto();
  TExportUniversidadForm form(*c);
  EXPECT_EQ(form.ComboIN->currentData().toString(), QStringLiteral("ING"));
  EXPECT_EQ(form.ComboFR->currentData().toString(), QStringLiteral("FR"));
  EXPECT_EQ(form.ComboAL->currentData().toString(), QString());
  form.ComunidadComboBox->setEditText(kCantabria);
  form.BotonElaborarClick();
  ASSERT_FALSE(sink.messages.isEmpty());
  const QString texto = sink.messages.last().text;
  EXPECT_TRUE(texto.startsWith(QStringLiteral("Datos elaborados: "))) << texto.toStdString();
  EXPECT_TRUE(texto.endsWith(QStringLiteral("con «Editar Datos»."))) << texto.toStdString();
  const auto filas = FilasBacUni(c->Bases);
  EXPECT_TRUE(texto.contains(QStringLiteral(" %1 alumnos ").arg(filas.size())));
  ASSERT_FALSE(filas.isEmpty());
  // The pupils who take English are coded as such.
  int ingles = 0;
  for (const FilaUniversidad& f : filas) ingles += f.Idioma == QStringLiteral("IN");
  EXPECT_GT(ingles, 0);
  uitest::saveMessageScreenshot(sink.messages.last(), QStringLiteral("universidad-mensaje"));
}

TEST_F(UniversidadFormulario, SinComunidadNoSeHaceNada) {
  TExportUniversidadForm form(p);
  EXPECT_EQ(form.CursoBoxEdit->currentText(), QStringLiteral("2"));
  EXPECT_EQ(form.EditOpcCS2->text(), QStringLiteral("E,F,G"));
  form.ComunidadComboBox->setEditText(QString());
  form.BotonElaborarClick();
  form.BotonImprimirBACClick();
  EXPECT_EQ(messages(), QStringList(2, QStringLiteral("Introduzca la Comunidad Autónoma")));
  EXPECT_TRUE(servicios.informes.isEmpty());
}

}  // namespace
