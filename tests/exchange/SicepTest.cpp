#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <clocale>

#include "CapturaMensaje.h"
#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "common/Accesos.h"
#include "common/TWaitForm.h"
#include "core/IniFile.h"
#include "core/PrivateFiles.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "exchange/CodigosSICEP.h"
#include "exchange/TTraspasoSICEPForm.h"
#include "exchange/TraspasoSICEP.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using namespace tav::exchange;
using tav::ui::Button;

namespace {

TEST(CodigosSICEP, ProvinciasSinDistinguirMayusculasNiAcentos) {
  const struct {
    const char* nombre;
    const char* codigo;
  } casos[] = {
      {"LEÓN", "24"},       {"león", "24"},          {"Leon", "24"},
      {"Santander", "39"},  {"  ávila ", "05"},      {"Alava", "01"},
      {"la coruña", "15"},  {"LOGROÑO", "26"},       {"Sevilla", "41"},
      {"SEVILLA", "41"},    {"sta. cruz de tenerife", "38"},
      {"LA CORUNA", ""},    // Ñ is a letter of its own, not an N with an accent
      {"Atlántida", ""},    {"", ""},                {"MADRID CAPITAL", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(CodigoProvincia(QString::fromUtf8(c.nombre)), QString::fromUtf8(c.codigo))
        << c.nombre;
}

TEST(CodigosSICEP, DocumentoYRegimen) {
  const char* documentos[][2] = {{"1", "1"}, {"5", "2"}, {"2", "3"}, {"3", "4"},
                                 {"4", "6"}, {"", "6"},  {"0", "6"}, {"9", "6"}};
  for (const auto& d : documentos)
    EXPECT_EQ(CodigoTipoDocumento(QString::fromLatin1(d[0])), QString::fromLatin1(d[1])) << d[0];
  EXPECT_THROW(CodigoTipoDocumento(QStringLiteral("X")), tav::data::ValidationError);

  const char* regimenes[][2] = {{"", "1"}, {"D", "1"}, {"A", "2"}, {"N", "4"}, {"X", ""}};
  for (const auto& r : regimenes)
    EXPECT_EQ(CodigoRegimen(QString::fromLatin1(r[0])), QString::fromLatin1(r[1])) << r[0];
}

TEST(CodigosSICEP, EtapasDelDocIni) {
  QTemporaryDir carpeta;
  // Without DOC.INI every stage has its default level code.
  const CodigosEstudios porDefecto = verDOCIni(carpeta.path());
  const char* defectos[][2] = {{"INF", "42"},   {"PRIM", "12"}, {"ESO", "13"},  {"BCNS", "05"},
                               {"BHCS", "05"},  {"BARTE", "05"}, {"BTECN", "05"}, {"GS", "38"},
                               {"CFM", "15"},   {"CFS", "16"},  {"BUP", ""},    {"COU", ""},
                               {"FP1", ""},     {"XYZ", ""}};
  for (const auto& d : defectos)
    EXPECT_EQ(CodigoEstudio(porDefecto, QString::fromLatin1(d[0])), QString::fromLatin1(d[1]))
        << d[0];

  tav::core::IniFile ini(QDir(carpeta.path()).filePath(QStringLiteral("DOC.INI")));
  ini.writeString(QStringLiteral("Estudios"), QStringLiteral("ESO"), QStringLiteral(" SEC "));
  ini.writeString(QStringLiteral("Estudios"), QStringLiteral("BachCN"), QStringLiteral("BACHILLER"));
  ini.writeString(QStringLiteral("Estudios"), QStringLiteral("CFMED"), QStringLiteral("SEC"));
  const CodigosEstudios leidos = verDOCIni(carpeta.path());
  // Trimmed for ESO; five characters at most; the later stage wins a shared code.
  EXPECT_EQ(CodigoEstudio(leidos, QStringLiteral("SEC")), QStringLiteral("15"));
  EXPECT_EQ(CodigoEstudio(leidos, QStringLiteral("BACHI")), QStringLiteral("05"));
  EXPECT_EQ(CodigoEstudio(leidos, QStringLiteral("ESO")), QString());
}

// The installation of the export: the work table's template and the street types in dbrefer,
// NIVCUR, and three pupils, one of whom has left.
class TraspasoSICEP : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    const QString dbrefer = copiarDbrefer();
    {
      auto vias = tav::dbf::Table::open(QDir(dbrefer).filePath(QStringLiteral("VIASTIPO2.DBF")));
      for (const auto& [codigo, cod2] : {std::pair{"CL", "CALLE"}, std::pair{"AV", "AVDA"}}) {
        auto r = vias->blank();
        r.setValue(QStringLiteral("CODIGO"), QString::fromLatin1(codigo));
        r.setValue(QStringLiteral("COD2"), QString::fromLatin1(cod2));
        vias->append(r);
      }
    }
    create(QStringLiteral("NIVCUR"));
    for (const auto& [nivel, curso, num] :
         {std::tuple{"ESO", "2", 2}, std::tuple{"BACH", "1", 1}})
      row(QStringLiteral("NIVCUR"),
          {{"NIVEL", nivel}, {"CURSO", curso}, {"NUMCUR", num},
           {"NIVCURSO", QString::fromLatin1(nivel) + QString::fromLatin1(curso)}});
    create(QStringLiteral("ALUMNOS"));
    row(QStringLiteral("ALUMNOS"),
        {{"EXPED", "101"}, {"NOMBRE", "ANA"}, {"TTO", "SRTA"}, {"APELLIDO1", "RUIZ"},
         {"APELLIDO2", "MUÑOZ"}, {"SEXO", "M"}, {"TIPODOC", "5"}, {"DNI", "X1234567L"},
         {"FENAC", QDate(2011, 3, 5)}, {"CODIGOPAIS", "011"}, {"PROVNATDE", "león"},
         {"CP", "28801"}, {"TIPOVIA", "CL"}, {"DIRECCION", "MAYOR"}, {"NUM_VIA", "3"},
         {"PISO", "2"}, {"PUERTA", "B"}, {"TELEFONO", "918880000"}, {"MOVIL", "600000001"},
         {"EMAIL", "ana@example.es"}, {"DNIPADRE", "11111111H"}, {"NOMPADRE", "PEDRO"},
         {"APELLPADRE", "RUIZ GARCÍA"}, {"P_PROV", "Sevilla"}, {"P_TIPOVIA", "AV"},
         {"P_DIREC", "ROSALES"}, {"P_NUMVIA", "10"}, {"P_CP", "41001"},
         {"TFNOPADRE", "954000000"}, {"DNIMADRE", "22222222J"}, {"NOMMADRE", "LUISA"},
         {"M_TTO", "DÑA"}, {"APELLMADRE", "MUÑOZ"}, {"M_PROV", "Atlántida"},
         {"M_TIPOVIA", "ZZ"}, {"M_EMAIL", "luisa@example.es"},
         {"F_MATRICUL", QDate(2025, 9, 8)}, {"NIVEL", "ESO"}, {"CURSO", "2"}, {"GRUPO", "A"},
         {"REGIMEN", "A"}, {"OFLIB", "OFICIAL"}, {"REPITE", true}});
    row(QStringLiteral("ALUMNOS"),
        {{"EXPED", "102"}, {"NOMBRE", "BAJA"}, {"APELLIDO1", "AAA"}, {"BAJA", "X"}});
    row(QStringLiteral("ALUMNOS"),
        {{"EXPED", "103"}, {"NOMBRE", "LUIS"}, {"APELLIDO1", "ALONSO"}, {"SEXO", "H"},
         {"CODIGOPAIS", "099"}, {"CP", "41"}, {"DIRECCION", "SOL; ESQ. LUNA"},
         {"NOMPADRE", "JUAN"}, {"APELLPADRE", "DE LA FUENTE"}, {"P_DIREC", "PORTAL 2\r\nBAJO"},
         {"NIVEL", "BACH"}, {"CURSO", "1"}, {"GRUPO", "B"}, {"REGIMEN", "Q"},
         {"OFLIB", "LIBRE"}});
  }

  QString rutaFichero() const { return QDir(p.PathDatos).filePath(QStringLiteral("DatosSICEP.TXT")); }
  QByteArray fichero() const {
    QFile f(rutaFichero());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
};

// A column of the work table as the form holds it (open and exclusive), in its order.
QStringList Columna(const tav::data::TableDataset& t, const QString& campo) {
  QStringList out;
  t.forEachRow([&] {
    out << t.field(campo)->asString().trimmed();
    return true;
  });
  return out;
}

// Every value followed by ";", the line ended by CR LF.
QString Linea(const QStringList& valores) {
  QString l;
  for (const QString& v : valores) l += v + QLatin1Char(';');
  return l + QStringLiteral("\r\n");
}

// The lines of the two pupils, field by field in the file's order (85 values, then the second
// line), as the export's layout gives them.
QByteArray LineasEsperadas() {
  const QStringList luis = {
      // NOMBRE (with its blank title) .. MINORIA_ETNICA
      "LUIS", "ALONSO", "", "1", "6", "", "", "", "", "", "", "", "", "N",
      // DOMI_PROVIN .. CORREO_ELEC: the ";" of the street became ","
      "41", "", "", "SOL, ESQ. LUNA", "", "", "", "", "41", "", "", "",
      // father: three words give the first one and the other two
      "1", "", "JUAN", "DE", "LA FUENTE", "E", "", "", "", "", "", "", "PORTAL 2 BAJO", "", "",
      "", "", "",
      // mother: nothing but the fixed codes
      "1", "", "", "", "", "E", "", "", "", "", "", "", "", "", "", "", "", "",
      // FECHA_MATRIC .. OBS_BAJA
      "", "", "", "", "1", "", "B", "C", "", "N", "", "", "", "", "", "", "", "", "", "", "",
      "", ""};
  const QStringList ana = {
      "ANA SRTA", "RUIZ", "MUÑOZ", "2", "2", "X1234567L", "05/03/2011", "", "E", "E", "24", "",
      "", "N",
      "28", "", "CALLE", "MAYOR", "3", "", "2", "B", "28801", "918880000", "600000001",
      "ana@example.es",
      "1", "11111111H", "PEDRO", "RUIZ", "GARCÍA", "E", "", "954000000", "", "41", "", "AVDA",
      "ROSALES", "10", "", "", "", "41001",
      "1", "22222222J", "LUISA DÑA", "MUÑOZ", "", "E", "luisa@example.es", "", "", "", "", "",
      "", "", "", "", "", "",
      "08/09/2025", "13", "", "2", "2", "2", "A", "O", "", "S", "", "", "", "", "", "", "", "",
      "", "", "", "", ""};
  EXPECT_EQ(luis.size(), 85);
  EXPECT_EQ(ana.size(), 85);
  // In the order of APELLIDO1: ALONSO before RUIZ. The Windows code page: Ñ, Í are one byte.
  return (Linea(luis) + Linea({""}) + Linea(ana) + Linea({""})).toLatin1();
}

TEST_F(TraspasoSICEP, FicheroByteAByteConFechasFijasYValoresSaneados) {
  // An English machine writes dates month first in its short format; the file must not.
  const QLocale antes;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  std::setlocale(LC_ALL, "C");

  TTraspasoSICEPForm form(p);
  EXPECT_FALSE(form.BotonGuardar->isEnabled());
  form.BotonContar->click();
  ASSERT_TRUE(form.BotonGuardar->isEnabled()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(form.wwDBGrid->isHidden());
  // The withdrawn pupil has no row.
  EXPECT_EQ(Columna(*form.TablaAux, QStringLiteral("APELLIDO1")),
            (QStringList{QStringLiteral("ALONSO"), QStringLiteral("RUIZ")}));
  // The unknown province is named; a known one typed in lower case is not.
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.contains(QStringLiteral("Atlántida")));
  EXPECT_TRUE(sink->messages[0].text.contains(QStringLiteral("101")));
  EXPECT_FALSE(sink->messages[0].text.contains(QStringLiteral("león")));

  form.BotonGuardar->click();
  QLocale::setDefault(antes);
  EXPECT_EQ(fichero(), LineasEsperadas());
  // The user is told how many values were changed, then that the run ended.
  ASSERT_EQ(sink->messages.size(), 3);
  EXPECT_TRUE(sink->messages[1].text.startsWith(QStringLiteral("2 valores")))
      << sink->messages[1].text.toStdString();
  // What was written and where, under the name the school knows the data folder by.
  EXPECT_EQ(sink->messages[2].text,
            QStringLiteral("PROCESO de Traspaso TERMINADO.\n\n2 alumnos escritos en %1.")
                .arg(p.Raiz.shownPath(rutaFichero())));
  EXPECT_TRUE(sink->messages[2].text.contains(QStringLiteral("C:\\")));
  EXPECT_FALSE(tav::core::readableByOthers(rutaFichero()));
  // Nothing but the file is left behind in the data folder.
  EXPECT_EQ(QDir(p.PathDatos).entryList({QStringLiteral("DatosSICEP*")}, QDir::Files),
            QStringList{QStringLiteral("DatosSICEP.TXT")});
}

TEST_F(TraspasoSICEP, LasCorreccionesSeConservanSiSePide) {
  {
    TTraspasoSICEPForm form(p);
    form.BotonContar->click();
    form.TablaAux->first();
    form.TablaAux->edit();
    form.TablaAux->field(QStringLiteral("MUNICIP_NACIMTO"))->setValue(QStringLiteral("079"));
    form.TablaAux->post();
  }
  const auto municipios = [](const TTraspasoSICEPForm& form) {
    return Columna(*form.TablaAux, QStringLiteral("MUNICIP_NACIMTO"));
  };
  {
    sink->answers = {Button::Yes};
    TTraspasoSICEPForm form(p);
    form.BotonContar->click();
    EXPECT_EQ(municipios(form), (QStringList{QStringLiteral("079"), QString()}));
    EXPECT_TRUE(form.BotonGuardar->isEnabled());
    // A second run of the same form, answered No, starts the table anew under the grid.
    sink->answers = {Button::No};
    form.BotonContar->click();
    EXPECT_EQ(municipios(form), (QStringList{QString(), QString()}));
    EXPECT_TRUE(form.BotonGuardar->isEnabled());
  }
}

// The boxes that came up while a window was on the screen, and how often it was shown.
class MientrasVisible : public QObject {
 public:
  MientrasVisible(QWidget& ventana, const QList<tav::ui::Message>& mensajes) : mensajes_(mensajes) {
    ventana.installEventFilter(this);
  }
  QStringList delante;
  int veces = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      ++veces;
      desde_ = mensajes_.size();
    } else if (e->type() == QEvent::Hide) {
      for (qsizetype i = desde_; i < mensajes_.size(); ++i) delante << mensajes_[i].text;
    }
    return false;
  }

 private:
  const QList<tav::ui::Message>& mensajes_;
  qsizetype desde_ = 0;
};

// Every box of both runs (the question before one, the warnings, a faulty pupil and the closing
// message after) comes up with the wait window gone.
TEST_F(TraspasoSICEP, NingunMensajeQuedaDelanteDeLaVentanaDeEspera) {
  tav::common::TWaitForm espera;
  p.WaitForm = &espera;
  MientrasVisible vigia(espera, sink->messages);
  {
    TTraspasoSICEPForm form(p);
    form.BotonContar->click();  // the unknown province
    sink->answers = {Button::No};
    form.BotonContar->click();  // whether to keep the rows, the province again
    form.BotonGuardar->click();  // the values changed, the end
  }
  row(QStringLiteral("ALUMNOS"), {{"EXPED", "104"}, {"NOMBRE", "EVA"}, {"TIPODOC", "X"}});
  {
    TTraspasoSICEPForm form(p);
    sink->answers = {Button::No};
    form.BotonContar->click();  // whether to keep the rows, the faulty pupil
  }
  p.WaitForm = nullptr;
  EXPECT_EQ(vigia.veces, 4);
  EXPECT_EQ(sink->messages.size(), 7) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(vigia.delante, QStringList{});
}

TEST_F(TraspasoSICEP, UnDatoIncorrectoDetieneLaCargaEnEseAlumno) {
  row(QStringLiteral("ALUMNOS"), {{"EXPED", "104"}, {"NOMBRE", "EVA"}, {"TIPODOC", "X"}});
  row(QStringLiteral("ALUMNOS"), {{"EXPED", "105"}, {"NOMBRE", "PAZ"}});
  TTraspasoSICEPForm form(p);
  form.BotonContar->click();
  EXPECT_TRUE(messages().contains(
      QStringLiteral("Falta algún Dato o es incorrecto, en el alumno con Exp. nº 104")))
      << messages().join(QLatin1Char('|')).toStdString();
  // The rows before it stay; the faulty one and those after it are not there.
  EXPECT_EQ(Columna(*form.TablaAux, QStringLiteral("NOMBRE")),
            (QStringList{QStringLiteral("LUIS"), QStringLiteral("ANA SRTA")}));
  EXPECT_FALSE(form.BotonGuardar->isEnabled());
  EXPECT_TRUE(form.wwDBGrid->isHidden());
}

// Spanish pupils are found by the code their record stores: the one a new record is given, or
// the one the school's country table keeps for ESPAÑA (written in any case or accent).
TEST_F(TraspasoSICEP, LaNacionalidadSegunElCodigoQueGuardaLaFicha) {
  create(QStringLiteral("PAISES"));
  row(QStringLiteral("PAISES"), {{"PAIS", "España "}, {"CODIGO", "724"}});
  row(QStringLiteral("PAISES"), {{"PAIS", "FRANCIA"}, {"CODIGO", "250"}});
  const struct {
    const char* exped;
    const char* codigo;
    const char* nacionalidad;
  } casos[] = {{"201", "724", "E"}, {"202", "250", ""}, {"203", "", ""}, {"204", "011", "E"}};
  for (const auto& c : casos)
    row(QStringLiteral("ALUMNOS"), {{"EXPED", c.exped}, {"APELLIDO1", QStringLiteral("Z") + c.exped},
                                    {"CODIGOPAIS", c.codigo}});
  TTraspasoSICEPForm form(p);
  form.BotonContar->click();
  const QStringList nacionalidad = Columna(*form.TablaAux, QStringLiteral("NACIONALIDAD"));
  const QStringList pais = Columna(*form.TablaAux, QStringLiteral("PAIS_NACIMTO"));
  // ALONSO ("099") and RUIZ ("011") come first.
  ASSERT_EQ(nacionalidad.size(), 2 + std::size(casos));
  EXPECT_EQ(nacionalidad.mid(0, 2), (QStringList{QString(), QStringLiteral("E")}));
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].codigo);
    EXPECT_EQ(nacionalidad[2 + i], QString::fromLatin1(casos[i].nacionalidad));
    EXPECT_EQ(pais[2 + i], QString::fromLatin1(casos[i].nacionalidad));
  }
}

TEST_F(TraspasoSICEP, SoloLecturaNoOfreceNingunaDeLasDosEscrituras) {
  TTraspasoSICEPForm form(p);
  tav::common::SoloLectura(tav::common::AccesoLectura, &form);
  EXPECT_FALSE(form.BotonContar->isEnabled());
  EXPECT_FALSE(form.BotonGuardar->isEnabled());
  EXPECT_TRUE(form.BotonSalir->isEnabled());
}

class TraspasoSICEPDemo : public tavtest::EscuelaDemoTest {};

// On a whole school: two lines per pupil who has not left, the first with its 85 columns and the
// second with one, whatever the pupils' data hold.
TEST_F(TraspasoSICEPDemo, CadaAlumnoDaDosLineasDeColumnasFijas) {
  auto c = contexto();
  int activos = 0;
  for (const QVariantMap& a : tabla(QStringLiteral("ALUMNOS")))
    if (a.value(QStringLiteral("BAJA")).toString().isEmpty()) ++activos;
  ASSERT_GT(activos, 0);

  // A new year's data folder holds the work table's empty template: nothing to ask about.
  TTraspasoSICEPForm form(*c);
  form.BotonContar->click();
  ASSERT_TRUE(form.BotonGuardar->isEnabled());
  EXPECT_FALSE(sink.messages.value(0).text.contains(QStringLiteral("conservar")));
  form.BotonGuardar->click();
  QFile f(QDir(c->PathDatos).filePath(QStringLiteral("DatosSICEP.TXT")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  const QList<QByteArray> lineas = bytes.chopped(2).split('\n');
  ASSERT_EQ(lineas.size(), 2 * activos);
  for (qsizetype i = 0; i < lineas.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(lineas[i].endsWith(i + 1 < lineas.size() ? ";\r" : ";"));
    EXPECT_EQ(lineas[i].count(';'), i % 2 == 0 ? 85 : 1);
    EXPECT_EQ(lineas[i].count('\r'), i + 1 < lineas.size() ? 1 : 0);
    // Every pupil of the demonstration school is Spanish: nationality and country of birth.
    if (i % 2 == 0) {
      const QList<QByteArray> columnas = lineas[i].split(';');
      EXPECT_EQ(columnas[8], "E");
      EXPECT_EQ(columnas[9], "E");
    }
  }
  // The closing message says where the file went and how many pupils it holds.
  EXPECT_EQ(sink.messages.last().text,
            QStringLiteral("PROCESO de Traspaso TERMINADO.\n\n%1 alumnos escritos en "
                           "C:\\TAV\\C2026\\DatosSICEP.TXT.")
                .arg(activos));
  uitest::saveMessageScreenshot(sink.messages.last(), QStringLiteral("sicep-mensaje"));
}

}  // namespace
