// The group generator's ".dtg" file: the bytes of a small course against a file laid out by
// hand, the "age" the tool reads, the group base, reading the file back, and the import's
// matching of file names to pupils with the stored keys rebuilt.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <csignal>

#include "Instalacion.h"
#include "common/ClavesAlumno.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "core/PrivateFiles.h"
#include "core/UserError.h"
#include "exchange/Exchange.h"
#include "exchange/GeneradorGrupos.h"
#include "exchange/TComGenGrup.h"
#include "ui/MessageBox.h"

using namespace tav::exchange;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A text field as the tool lays it out: its bytes, then zero bytes up to the width.
QByteArray campo(const QByteArray& texto, int ancho) {
  return texto + QByteArray(ancho - texto.size(), '\0');
}
QByteArray bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out += char(v);
  return out;
}

class GeneradorGrupos : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ASIGNOM", "ASIGCUR", "ALUMNOS", "ALUMASG", "PROFASIG"}) create(u(t));
    // The school has a group C in the first course of ESO though no pupil is in it yet: the
    // teaching load names it.
    row(u("PROFASIG"), {{u("CLAVE"), u("P1")},
                        {u("TURNO"), u("D")},
                        {u("NIVEL"), u("ESO")},
                        {u("CURSO"), u("1")},
                        {u("GRUPO"), u("C")}});
  }
  void alumno(const char* exped, const char* ap1, const char* ap2, const char* nombre,
              QVariantMap otros = {}) {
    otros[u("EXPED")] = u(exped);
    otros[u("APELLIDO1")] = u(ap1);
    otros[u("APELLIDO2")] = u(ap2);
    otros[u("NOMBRE")] = u(nombre);
    if (!otros.contains(u("TURNO"))) otros[u("TURNO")] = u("D");
    if (!otros.contains(u("NIVEL"))) otros[u("NIVEL")] = u("ESO");
    if (!otros.contains(u("CURSO"))) otros[u("CURSO")] = u("1");
    row(u("ALUMNOS"), otros);
  }
  void asignatura(const char* exped, const char* asig, const char* div) {
    row(u("ALUMASG"), {{u("EXPED"), u(exped)}, {u("ASIG"), u(asig)}, {u("DIV"), u(div)}});
  }
  QVariantMap fila(const char* tabla, const char* exped) {
    for (const QVariantMap& r : rows(u(tabla)))
      if (r.value(u("EXPED")).toString() == u(exped)) return r;
    return {};
  }
};

TEST_F(GeneradorGrupos, FileOfASmallCourseIsByteForByteTheLayout) {
  row(u("ASIGNOM"), {{u("COD"), u("MAT")}, {u("ASIGNATURA"), u("Matemáticas")}});
  row(u("ASIGNOM"), {{u("COD"), u("LCL")},
                     {u("ASIGNATURA"), u("Lengua Castellana y Literatura de primer curso")}});
  row(u("ASIGCUR"), {{u("NIV_CUR"), u("ESO1")}, {u("ID_CURSO"), u("1")}, {u("CODASIG"), u("MAT")}});
  row(u("ASIGCUR"), {{u("NIV_CUR"), u("ESO2")}, {u("ID_CURSO"), u("2")}, {u("CODASIG"), u("MAT")}});
  alumno("1", "GIL", "ROS", "ANA",
         {{u("GRUPO"), u("B")},
          {u("OPCION"), u("C")},
          {u("REPITE"), true},
          {u("FENAC"), QDate(2012, 3, 10)}});
  alumno("2", "PAZ", "", "LUIS", {{u("GRUPO"), u("A")}, {u("FENAC"), QDate(2012, 9, 1)}});
  alumno("3", "RUIZ", "SOL", "EVA", {{u("FENAC"), QDate(2012, 9, 1)}});  // no group
  alumno("4", "OTRO", "CURSO", "X", {{u("CURSO"), u("2")}, {u("GRUPO"), u("A")}});
  asignatura("1", "MAT", "b");
  asignatura("1", "REL", "#");  // takes no slot
  asignatura("1", "LCL", "");

  const DatosDtg datos = LeerDatosDtg(p.Bases, u("D"), u("ESO"), u("1"), QString());
  const QByteArray hecho = FicheroDtg(datos, QDate(2026, 6, 15));

  QByteArray esperado = "GRUPOS-V5.00E 2 1 1 3 65 65 9999 10 ";
  esperado += campo("Matem\xE1ticas", 31) + campo("MAT", 5);
  esperado += campo("Lengua Castellana y Literatura", 31) + campo("LCL", 5);
  esperado += campo("1", 4) + QByteArray(4, '\0') + QByteArray(60, '\xFF');
  esperado += campo("1", 4) + campo("MAT", 5) + QByteArray(10, '\0') + QByteArray(60, '\xFF');
  const QByteArray libre = QByteArray(5, '\0') + bytes({255, 0});
  // Group B over base A is 1; "b" over base A is 33. Born in March: 14, plus one after March.
  esperado += campo("GIL, ROS, ANA", 51) + campo("1", 4) + bytes({1, 0}) + "CS" + bytes({15}) +
              campo("MAT", 5) + bytes({33, 0}) + campo("LCL", 5) + bytes({255, 0}) +
              libre.repeated(18);
  esperado += campo("PAZ, , LUIS", 51) + campo("1", 4) + bytes({0, 0, 0}) + "N" + bytes({14}) +
              libre.repeated(20);
  esperado += campo("RUIZ, SOL, EVA", 51) + campo("1", 4) + bytes({255, 0, 0}) + "N" + bytes({14}) +
              libre.repeated(20);
  ASSERT_EQ(hecho.size(), esperado.size());
  EXPECT_EQ(hecho.toHex(' '), esperado.toHex(' '));

  // Read back: the same groups, " " for the pupil without one, the divisions over the base.
  const QVector<RegistroDtg> leidos = LeerFicheroDtg(hecho);
  ASSERT_EQ(leidos.size(), 3);
  EXPECT_EQ(leidos[0].Nombre, u("GIL, ROS, ANA"));
  EXPECT_EQ(leidos[0].Grupo, u("B"));
  ASSERT_EQ(leidos[0].Asignaturas.size(), 2);
  EXPECT_EQ(leidos[0].Asignaturas[0], qMakePair(u("MAT"), u("b")));
  EXPECT_EQ(leidos[0].Asignaturas[1], qMakePair(u("LCL"), u(" ")));
  EXPECT_EQ(leidos[1].Grupo, u("A"));
  EXPECT_EQ(leidos[2].Grupo, u(" "));
}

TEST(GeneradorGruposFichero, AgeBaseAndRefusedFiles) {
  const QDate junio(2026, 6, 15), marzo(2026, 3, 1);
  struct {
    QDate nacido, hoy;
    int edad;
  } edades[] = {{QDate(2010, 3, 20), junio, 17},  // month past: one more than the years
                {QDate(2010, 9, 20), junio, 16},  // month to come
                {QDate(2010, 3, 31), marzo, 16},  // the same month counts as not past
                {QDate(), junio, 255}};
  for (const auto& c : edades)
    EXPECT_EQ(EdadDtg(c.nacido, c.hoy), c.edad) << c.nacido.toString().toStdString();

  EXPECT_EQ(BaseGruposDtg({u("1"), u("1"), u("2"), u("A")}), QLatin1Char('1'));
  EXPECT_EQ(BaseGruposDtg({u("a"), u("b")}), QLatin1Char('a'));
  EXPECT_EQ(BaseGruposDtg({u("1"), u("a")}), QLatin1Char('A'));  // a tie
  EXPECT_EQ(BaseGruposDtg({u("C"), u("")}), QLatin1Char('A'));

  // A course of groups "1", "2" written over base "1" reads back as "1", "2".
  DatosDtg d;
  d.Base = QLatin1Char('1');
  d.Alumnos = {AlumnoDtg{}, AlumnoDtg{}};
  d.Alumnos[0].Grupo = u("1");
  d.Alumnos[1].Grupo = u("2");
  const QByteArray f = FicheroDtg(d, junio);
  EXPECT_TRUE(f.startsWith("GRUPOS-V5.00E 0 1 0 2 49 49 9999 10 "));
  const auto leidos = LeerFicheroDtg(f);
  ASSERT_EQ(leidos.size(), 2);
  EXPECT_EQ(leidos[0].Grupo, u("1"));
  EXPECT_EQ(leidos[1].Grupo, u("2"));

  EXPECT_THROW(LeerFicheroDtg("GRUPOS-V4.00E 0 1 0 0 65 65 9999 10 "), tav::core::UserError);
  EXPECT_THROW(LeerFicheroDtg(f.left(f.size() - 1)), tav::core::UserError);  // cut short

  EXPECT_THROW(RutaDtg(u("-")), tav::core::UserError);
  EXPECT_THROW(RutaDtg(u("/tmp/cursos.txt")), tav::core::UserError);
  EXPECT_EQ(RutaDtg(u("/tmp/cursos")), u("/tmp/cursos.dtg"));
  EXPECT_EQ(RutaDtg(u("/tmp/cursos.DTG")), u("/tmp/cursos.DTG"));
}

TEST(GeneradorGruposFichero, MoreThanTwentySubjectsFillTheSlotsAndAreReported) {
  AlumnoDtg a;
  a.Exped = u("9");
  for (int i = 0; i < 22; ++i)
    a.Asignaturas.append({QStringLiteral("A%1").arg(i), i < 2 ? u("#") : u("A")});
  DatosDtg d;
  d.Alumnos = {a};
  QStringList avisos;
  auto huecos = [](const QByteArray& f) { return LeerFicheroDtg(f).value(0).Asignaturas.size(); };
  EXPECT_EQ(huecos(FicheroDtg(d, QDate(2026, 6, 1), &avisos)), 20);
  EXPECT_TRUE(avisos.isEmpty());  // the two "#" take no slot

  d.Alumnos[0].Asignaturas[0].second = u("A");
  const QByteArray f = FicheroDtg(d, QDate(2026, 6, 1), &avisos);
  EXPECT_EQ(f.size(), QByteArray("GRUPOS-V5.00E 0 1 0 1 65 65 9999 10 ").size() + 68 + 200);
  EXPECT_EQ(huecos(f), 20);
  ASSERT_EQ(avisos.size(), 1);
  EXPECT_TRUE(avisos[0].contains(u("(9)")));
}

TEST_F(GeneradorGrupos, ImportMatchesWholeNamesOnlyAndRebuildsTheKeys) {
  alumno("1", "GARCIA", "LOPEZ", "ANA", {{u("GRUPO"), u("A")}});
  alumno("2", "PEREZ", "RUIZ", "MARIANA", {{u("GRUPO"), u("A")}});
  alumno("3", "SANZ", "GIL", "LUIS", {{u("GRUPO"), u("A")}});
  alumno("4", "SANZ", "GIL", "LUIS", {{u("GRUPO"), u("A")}});
  alumno("5", "DE LA FUENTE", "MORA", "EVA MARIA", {{u("GRUPO"), u("A")}});
  alumno("6", "PAZ", "", "JUAN", {{u("GRUPO"), u("A")}});
  alumno("7", "FERNANDEZ-CASTELLANOS", "RODRIGUEZ DE LA VEGA", "MARIA DEL CARMEN",
         {{u("GRUPO"), u("A")}});
  asignatura("1", "MAT", "a");
  asignatura("1", "ING", "a");

  struct Caso {
    const char* nombre;
    const char* resultado;  // the record number changed, "-" unmatched, "?" ambiguous
  } casos[] = {
      {"GARCIA, LOPEZ, ANA", "1"},                 // exact
      {"de la  fuente , mora,  eva maria ", "5"},  // case and blanks
      {"PEREZ, RUIZ, ANA", "-"},                   // "ANA" is not "MARIANA"
      {"PEREZ, RUIZ, MARI", "-"},
      {"GARCIA, LOPEZ, AN", "-"},
      {"SANZ, GIL, LUIS", "?"},  // homonyms
      {"PAZ, , JUAN", "6"},      // an empty second surname
      {"NADIE, NUNCA, NADA", "-"},
      {"FERNANDEZ-CASTELLANOS, RODRIGUEZ DE LA VEGA, MARIA", "7"},  // cut at 50 by the file
  };
  QVector<RegistroDtg> registros;
  for (const Caso& c : casos) {
    RegistroDtg r;
    r.Nombre = u(c.nombre);
    r.Grupo = u("C");
    r.Asignaturas = {{u("MAT"), u("c")}, {u("FRA"), u("b")}};  // FRA: the pupil has none
    registros << r;
  }
  const PlanDtg plan = PlanificarDtg(p.Bases, registros);
  QStringList cambiados;
  for (const auto& c : plan.Cambios) cambiados << c.Exped;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString nombre = u(c.nombre);
    if (QByteArray(c.resultado) == "-") {
      EXPECT_TRUE(plan.SinCoincidencia.contains(nombre));
    } else if (QByteArray(c.resultado) == "?") {
      EXPECT_TRUE(plan.Ambiguos.contains(nombre));
    } else {
      EXPECT_TRUE(cambiados.contains(u(c.resultado)));
    }
  }
  EXPECT_EQ(cambiados.size(), 4);
  const QString resumen = ResumenDtg(plan);
  EXPECT_TRUE(resumen.contains(u("Alumnos encontrados: 4"))) << resumen.toStdString();
  EXPECT_TRUE(resumen.contains(u("Alumnos no encontrados: 4")));
  EXPECT_TRUE(resumen.contains(u("ambiguos (homónimos): 1")));

  AplicarDtg(p.Bases, p.PathDatos, plan);
  for (const char* exped : {"1", "5", "6", "7"}) {
    const QVariantMap a = fila("ALUMNOS", exped);
    EXPECT_EQ(a.value(u("GRUPO")).toString(), u("C")) << exped;
    const auto claves = tav::common::ClavesAlumno::De(
        {a.value(u("TURNO")).toString(), a.value(u("NIVEL")).toString(),
         a.value(u("CURSO")).toString(), a.value(u("GRUPO")).toString(),
         a.value(u("APELLIDO1")).toString(), a.value(u("APELLIDO2")).toString(),
         a.value(u("NOMBRE")).toString()});
    EXPECT_EQ(a.value(u("TNCG")).toString(), claves.TNCG.trimmed()) << exped;
    EXPECT_EQ(a.value(u("TNCGAAN")).toString(), claves.TNCGAAN.trimmed()) << exped;
    EXPECT_TRUE(claves.TNCG.contains(u("ESO1C")));
  }
  for (const char* exped : {"2", "3", "4"})
    EXPECT_EQ(fila("ALUMNOS", exped).value(u("GRUPO")).toString(), u("A")) << exped;
  QStringList divisiones;
  for (const QVariantMap& r : rows(u("ALUMASG")))
    divisiones << r.value(u("ASIG")).toString() + u("=") + r.value(u("DIV")).toString();
  EXPECT_EQ(divisiones, QStringList({u("MAT=c"), u("ING=a")}));
}

TEST_F(GeneradorGrupos, WindowAsksOnASummaryBeforeWritingAndReportsTheOutcome) {
  create(u("NIVELES"));
  alumno("1", "GIL", "ROS", "ANA", {{u("GRUPO"), u("A")}});
  DatosDtg d;
  d.Alumnos = {AlumnoDtg{}, AlumnoDtg{}};
  d.Alumnos[0].Apellido1 = u("GIL");
  d.Alumnos[0].Apellido2 = u("ROS");
  d.Alumnos[0].Nombre = u("ANA");
  d.Alumnos[0].Grupo = u("C");
  d.Alumnos[1].Apellido1 = u("NADIE");
  const QString ruta = QDir(raiz.path()).filePath(u("curso.dtg"));
  {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(FicheroDtg(d, QDate(2026, 6, 1)));
  }
  using tav::ui::Button;
  for (const Button aplicar : {Button::No, Button::Yes}) {
    sink->messages.clear();
    sink->answers = {Button::No, aplicar};  // no backup; then apply or not
    TComGenGrup form(p);
    ASSERT_TRUE(form.RGImportar->isChecked());
    form.LabOrigen->setText(ruta);
    form.BOKClick();
    const QStringList vistos = messages();
    ASSERT_GE(vistos.size(), 2);
    EXPECT_TRUE(vistos.filter(u("Alumnos no encontrados: 1")).size() >= 1);
    EXPECT_EQ(fila("ALUMNOS", "1").value(u("GRUPO")).toString(),
              aplicar == Button::Yes ? u("C") : u("A"));
    if (aplicar == Button::Yes) {
      EXPECT_TRUE(vistos.last().startsWith(u("Proceso finalizado")));
      EXPECT_TRUE(vistos.last().contains(u("Alumnos encontrados: 1")));
      EXPECT_TRUE(
          vistos.last().contains(u("Alumnos cambiados de grupo o división: 1\n"
                                   "Alumnos sin cambios: 0\n"
                                   "Alumnos rechazados: 1")))
          << vistos.last().toStdString();
    }
  }

  // A name that is not a group-generator file, or not one at all, is refused as it stands.
  sink->messages.clear();
  TComGenGrup form(p);
  form.LabOrigen->setText(u("-"));
  form.BOKClick();
  form.LabOrigen->setText(QDir(raiz.path()).filePath(u("curso.txt")));
  form.BOKClick();
  EXPECT_EQ(messages(),
            QStringList({u("Nombre de archivo erróneo"), u("Extensión de archivo erróneo")}));
}

// The export ends saying what it wrote and where, under the name the school knows the file by,
// and the file (every pupil's name and age) is readable by its owner alone.
TEST_F(GeneradorGrupos, ExportSaysWhatItWroteAndWhereAndKeepsTheFileToItsOwner) {
  create(u("NIVELES"));
  create(u("NIVCUR"));
  row(u("NIVELES"), {{u("NIVELES"), u("ESO")}});
  row(u("NIVCUR"), {{u("NIVEL"), u("ESO")}, {u("CURSO"), u("1")}, {u("NIVCURSO"), u("ESO1")}});
  alumno("1", "GIL", "ROS", "ANA", {{u("GRUPO"), u("A")}});
  alumno("2", "PAZ", "MAS", "LUIS", {{u("GRUPO"), u("B")}});
  alumno("3", "OTRO", "CURSO", "PEPE", {{u("CURSO"), u("2")}});
  const QString ruta =
      p.Raiz.hostPath(u("C:\\GRUPOS\\curso"), tav::core::InstallRoot::Parents::Create);
  TComGenGrup form(p);
  form.RGExportar->setChecked(true);
  form.EdTurno->setText(u("D"));
  form.EdNivel->setCurrentIndex(form.EdNivel->findText(u("ESO")));
  form.EdCurso->setCurrentIndex(form.EdCurso->findText(u("1")));
  form.LabDestino->setText(ruta);
  form.BOKClick();
  const QFileInfo fichero(ruta + u(".dtg"));
  ASSERT_TRUE(fichero.exists());
  EXPECT_EQ(messages(), QStringList(u("Proceso finalizado: 2 alumnos exportados a "
                                      "C:\\GRUPOS\\curso.dtg (%1 bytes).")
                                        .arg(fichero.size())));
  EXPECT_FALSE(tav::core::readableByOthers(fichero.filePath()));
}

// A group is any letter or digit the file's base gives: a group the course does not have yet
// (no pupil or teacher in it) is taken and named in the question before anything is written, as
// is group "1" given back to a course whose only pupil was moved out of it. What can be no group
// (a control character, a blank, a sign) or a division that is no letter refuses the file whole,
// each fault named by record, pupil and value; nothing is written then, the sound records
// included. A record without a group (byte 255) keeps the pupil's.
TEST_F(GeneradorGrupos, NewGroupsAreTakenAndNamedAndOnlyWhatCanBeNoGroupIsRefused) {
  create(u("NIVELES"));
  struct Caso {
    QString grupo;
    bool valido;
  } casos[] = {{u("C"), true},  {u("Z"), true},  {u("1"), true},      {u("9"), true},
               {u("b"), true},  {u("Ñ"), true},  {u("\t"), false},   {u("["), false},
               {u(":"), false}, {u("º"), false}, {u("\x7f"), false}, {u("\u00a0"), false}};
  alumno("90", "GIL", "ROS", "ANA", {{u("CURSO"), u("3")}, {u("GRUPO"), u("2")}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.grupo.toStdString());
    const PlanDtg plan =
        PlanificarDtg(p.Bases, {RegistroDtg{u("GIL, ROS, ANA"), c.grupo, {}}});
    EXPECT_EQ(plan.Errores.isEmpty(), c.valido) << plan.Errores.join(u("\n")).toStdString();
    if (c.valido) {
      EXPECT_EQ(plan.GruposNuevos.value(u("3º ESO turno D")), QStringList(c.grupo));
    }
  }

  alumno("1", "PAZ", "MAS", "LUIS", {{u("GRUPO"), u("A")}});
  alumno("2", "RUIZ", "SOLA", "EVA", {{u("GRUPO"), u("A")}});
  alumno("3", "VERA", "LUZ", "IVAN", {{u("GRUPO"), u("B")}});
  alumno("4", "MORA", "SAEZ", "ROSA", {{u("GRUPO"), u("A")}});
  asignatura("4", "MAT", "a");
  struct Registro {
    const char* nombre;
    QString grupo, division;
  } registros[] = {
      {"PAZ, MAS, LUIS", u("D"), u("a")},     // new to the course
      {"RUIZ, SOLA, EVA", u("C"), u("a")},    // no pupil yet, but the teaching load names it
      {"VERA, LUZ, IVAN", u("D"), u("a")},    // the same new group
      {"MORA, SAEZ, ROSA", u(" "), u("b")},   // no group: keeps hers
      {"GIL, ROS, ANA", u("1"), u("a")},      // the only pupil of 3º, given back a group
  };
  DatosDtg d;
  for (const Registro& r : registros) {
    AlumnoDtg a;
    const QStringList partes = u(r.nombre).split(u(", "));
    a.Apellido1 = partes[0];
    a.Apellido2 = partes[1];
    a.Nombre = partes[2];
    a.Grupo = r.grupo == u(" ") ? QString() : r.grupo;
    a.Asignaturas = {{u("MAT"), r.division}};
    d.Alumnos << a;
  }
  const QString ruta = QDir(raiz.path()).filePath(u("curso.dtg"));
  const auto escribir = [&](const DatosDtg& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(FicheroDtg(datos, QDate(2026, 6, 1)));
  };
  d.Base = QLatin1Char('1');
  escribir(d);
  using tav::ui::Button;
  sink->answers = {Button::No, Button::Yes};  // no backup; apply
  {
    TComGenGrup form(p);
    form.LabOrigen->setText(ruta);
    form.BOKClick();
  }
  ASSERT_EQ(messages().size(), 3) << messages().join(u("\n---\n")).toStdString();
  EXPECT_TRUE(messages()[1].contains(u("Grupos nuevos, que hasta ahora no tenía el curso:\n"
                                       "  1º ESO turno D: D\n"
                                       "  3º ESO turno D: 1")))
      << messages()[1].toStdString();
  EXPECT_TRUE(messages()[1].endsWith(u("¿Desea aplicar los cambios?")));
  EXPECT_FALSE(messages()[2].contains(u("ALUMNOS")) || messages()[2].contains(u("ALUMASG")))
      << messages()[2].toStdString();
  QStringList grupos;
  for (const char* exped : {"1", "2", "3", "4", "90"})
    grupos << fila("ALUMNOS", exped).value(u("GRUPO")).toString();
  EXPECT_EQ(grupos, QStringList({u("D"), u("C"), u("D"), u("A"), u("1")}));
  EXPECT_EQ(fila("ALUMASG", "4").value(u("DIV")).toString(), u("b"));

  // A file with one group that can be none, and a division that is no letter, changes nobody.
  d.Alumnos[0].Grupo = u(":");
  d.Alumnos[3].Asignaturas = {{u("MAT"), u("\x01")}};
  escribir(d);
  const auto antes = rows(u("ALUMNOS")) + rows(u("ALUMASG"));
  sink->messages.clear();
  {
    TComGenGrup form(p);
    form.LabOrigen->setText(ruta);
    form.BOKClick();
  }
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(u("El archivo no se ha importado")));
  EXPECT_TRUE(messages()[0].contains(
      u("Registro 1 (PAZ, MAS, LUIS, expediente 1): «:» no puede ser un grupo")))
      << messages()[0].toStdString();
  EXPECT_TRUE(messages()[0].contains(u("expediente 4): la división «<código 1>» de MAT")));
  EXPECT_EQ(rows(u("ALUMNOS")) + rows(u("ALUMASG")), antes);
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

// An import killed in its write loop (here after 20 of 72 pupils) leaves its work recorded, with
// the pupils' numbers and groups only, and the next start finishes it: every pupil moved, the
// stored keys rebuilt; finishing it again changes nothing.
TEST_F(GeneradorGrupos, AnImportKilledHalfWayIsFinishedAtTheNextStart) {
  constexpr int kAlumnos = 72;
  QVector<RegistroDtg> registros;
  for (int i = 1; i <= kAlumnos; ++i) {
    const QString exped = QString::number(i);
    alumno(exped.toLatin1().constData(), "APELLIDO", "NUMERO", ("N" + exped).toLatin1().constData(),
           {{u("GRUPO"), u("A")}});
    asignatura(exped.toLatin1().constData(), "MAT", "a");
    registros << RegistroDtg{u("APELLIDO, NUMERO, N") + exped, u("C"), {{u("MAT"), u("b")}}};
  }
  const PlanDtg plan = PlanificarDtg(p.Bases, registros);
  ASSERT_TRUE(plan.Errores.isEmpty());
  ASSERT_EQ(plan.alumnosQueCambian(), kAlumnos);

  const pid_t hijo = ::fork();
  if (hijo == 0) {
    try {
      AplicarDtg(p.Bases, p.PathDatos, plan, [](int n) {
        if (n == 20) ::raise(SIGKILL);
      });
    } catch (...) {
    }
    ::_exit(3);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  ASSERT_TRUE(WIFSIGNALED(estado));
  auto enC = [&] {
    int n = 0;
    for (const QVariantMap& a : rows(u("ALUMNOS"))) n += a.value(u("GRUPO")).toString() == u("C");
    return n;
  };
  EXPECT_EQ(enC(), 20);
  const auto registrados = tav::common::TrabajosAbandonados(p.PathDatos);
  ASSERT_EQ(registrados.size(), 1);
  EXPECT_EQ(registrados[0].Tipo, TipoTrabajoDtg());
  ASSERT_EQ(registrados[0].Argumentos.size(), kAlumnos);
  EXPECT_EQ(registrados[0].Argumentos[0], u("1\tC\tMAT\tb"));
  for (const QString& a : registrados[0].Argumentos)
    EXPECT_FALSE(a.contains(u("/")) || a.contains(u("APELLIDO"))) << a.toStdString();

  registrarFormularios(p.Formularios);
  EXPECT_EQ(tav::common::CompletaTrabajosPendientes(p), QStringList());
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  EXPECT_EQ(enC(), kAlumnos);
  const auto despues = rows(u("ALUMNOS")) + rows(u("ALUMASG"));
  for (const QVariantMap& a : rows(u("ALUMASG"))) EXPECT_EQ(a.value(u("DIV")).toString(), u("b"));
  const QVariantMap a = fila("ALUMNOS", "72");
  EXPECT_TRUE(a.value(u("TNCG")).toString().contains(u("ESO1C")))
      << a.value(u("TNCG")).toString().toStdString();
  AplicarArgumentosDtg(p.Bases, registrados[0].Argumentos);
  EXPECT_EQ(rows(u("ALUMNOS")) + rows(u("ALUMASG")), despues);
}

}  // namespace
