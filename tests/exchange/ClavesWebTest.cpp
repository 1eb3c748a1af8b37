// The parents' web codes: random codes of ten characters from the unambiguous alphabet, never
// repeated; the DNI only when asked for (with a warning); existing codes kept unless replaced;
// the read-only level, under which nothing is generated; the filter, and the pupils and
// addresses the list and the letters are printed from.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "exchange/ClavesWeb.h"
#include "exchange/TEditarClavesWebForm.h"
#include "ui/Forms.h"

using namespace tav::exchange;

namespace {

bool esCodigoNuevo(const QString& c) {
  if (c.size() != kLongitudCodigoWeb) return false;
  for (const QChar ch : c)
    if (!kAlfabetoCodigoWeb.contains(ch)) return false;
  return true;
}

TEST(CodigoWeb, DiezCaracteresDelAlfabetoSinConfusionYSinRepetir) {
  for (const QChar ch : QStringLiteral("0O1IL"))
    EXPECT_FALSE(kAlfabetoCodigoWeb.contains(ch)) << ch.toLatin1();
  QSet<QString> usados{QStringLiteral("AAAAAAAAAA")};
  QSet<QChar> vistos;
  for (int i = 0; i < 3000; ++i) {
    const QString c = NuevoCodigoWeb(usados);
    ASSERT_TRUE(esCodigoNuevo(c)) << c.toStdString();
    for (const QChar ch : c) vistos.insert(ch);
  }
  EXPECT_EQ(usados.size(), 3001);  // each new code joined the set: none repeated
  EXPECT_EQ(vistos.size(), kAlfabetoCodigoWeb.size());  // the whole alphabet is drawn from
}

class ClavesWeb : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "NIVELES", "NIVCUR"}) create(QString::fromLatin1(t));
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVELES", {{"NIVELES", "BAC"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    // TNCGAAN order: Dani (BAC), Ana, Bea, Carlos.
    alumno("1", "DESO  1  AANA", "A",
           {{"P_INTERNET", "VIEJA1"}, {"DNIPADRE", "11111111A"}, {"DNIMADRE", "22222222B"}});
    alumno("2", "DESO  1  BBEA", "B", {{"DNIPADRE", "33333333C"}});
    alumno("3", "DESO  2  ACAR", "A",
           {{"BAJA", "S"},
            {"NOMMADRE", "Marta"},
            {"APELLMADRE", "Sanz"},
            {"M_DIREC", "Calle Madre 2"},
            {"M_LOCAL", "Soria"},
            {"DIRECCION", "Calle Alumno 3"},
            {"LOCALIDAD", "Burgos"},
            {"P_DIREC", "Calle Padre 1"}});
    alumno("4", "DBAC  1  ADAN", "A", {});
  }
  void alumno(const char* exped, const char* tncgaan, const char* grupo, QVariantMap otros) {
    const QString t = QString::fromLatin1(tncgaan);
    otros["EXPED"] = exped;
    otros["TNCGAAN"] = t;
    otros["TURNO"] = t.left(1);
    otros["NIVEL"] = t.mid(1, 5).trimmed();
    otros["CURSO"] = t.mid(6, 3).trimmed();
    otros["GRUPO"] = grupo;
    otros["APELLIDO1"] = t.mid(10);
    otros["NOMBRE"] = QStringLiteral("N") + exped;
    row("ALUMNOS", otros);
  }
  QVariantMap de(const char* exped) const {
    for (const auto& r : rows(QStringLiteral("ALUMNOS")))
      if (r.value("EXPED").toString() == QLatin1String(exped)) return r;
    return {};
  }
};

TEST_F(ClavesWeb, TodosConservaLasClavesDadasYCreaLasQueFaltan) {
  TEditarClavesWebForm f(p);
  EXPECT_FALSE(
      f.DNICheckBox->isChecked());  // the DNI is a choice the office makes, not the default
  f.SpeedButton5Click();
  QSet<QString> todos;
  for (const auto& r : rows(QStringLiteral("ALUMNOS"))) {
    for (const char* c : {"P_INTERNET", "M_INTERNET", "F_INTERNET"}) {
      const QString v = r.value(c).toString();
      if (r.value("EXPED") == "1" && QLatin1String(c) == QLatin1String("P_INTERNET")) {
        EXPECT_EQ(v, "VIEJA1");
        continue;
      }
      EXPECT_TRUE(esCodigoNuevo(v)) << c << " " << v.toStdString();  // withdrawn ones included
      todos.insert(v);
    }
  }
  EXPECT_EQ(todos.size(), 11);
  // A second run changes nothing; with "reemplazar todas" every code is new.
  const auto antes = rows(QStringLiteral("ALUMNOS"));
  f.SpeedButton5Click();
  EXPECT_EQ(rows(QStringLiteral("ALUMNOS")), antes);
  f.ReemplazarCheckBox->setChecked(true);
  f.SpeedButton5Click();
  EXPECT_TRUE(esCodigoNuevo(de("1").value("P_INTERNET").toString()));
  for (const char* e : {"1", "2", "3", "4"})
    EXPECT_NE(de(e).value("M_INTERNET"),
              antes[QString::fromLatin1(e).toInt() - 1].value("M_INTERNET"));
}

TEST_F(ClavesWeb, ElDniSoloSiSePideYConAviso) {
  TEditarClavesWebForm f(p);
  f.DNICheckBox->setChecked(true);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("no es una clave segura")));
  f.ReemplazarCheckBox->setChecked(true);
  f.SpeedButton5Click();
  EXPECT_EQ(de("1").value("P_INTERNET"), "11111111A");
  EXPECT_EQ(de("1").value("M_INTERNET"), "22222222B");
  EXPECT_TRUE(esCodigoNuevo(de("1").value("F_INTERNET").toString()));  // the family has no DNI
  EXPECT_TRUE(esCodigoNuevo(de("4").value("P_INTERNET").toString()));  // no DNI known
}

TEST_F(ClavesWeb, AlumnoActivoSoloTocaAlActual) {
  TEditarClavesWebForm f(p);
  ASSERT_TRUE(f.Tabla->locate(QStringLiteral("EXPED"), QStringLiteral("2")));
  f.SpeedButton6Click();
  EXPECT_TRUE(esCodigoNuevo(de("2").value("P_INTERNET").toString()));  // DNI not asked for
  for (const char* e : {"3", "4"}) EXPECT_EQ(de(e).value("P_INTERNET").toString(), QString()) << e;
}

TEST_F(ClavesWeb, ConAccesoDeConsultaNoSeGeneraNiEdita) {
  auto* f = new TEditarClavesWebForm(p);
  tav::ui::makeReadOnly(f);
  EXPECT_FALSE(f->SpeedButton5->isEnabled());
  EXPECT_FALSE(f->SpeedButton6->isEnabled());
  EXPECT_TRUE(f->ImprimirListado->isEnabled());
  EXPECT_FALSE(f->Tabla->canModify());
  const auto antes = rows(QStringLiteral("ALUMNOS"));
  f->SpeedButton5Click();
  f->SpeedButton6Click();
  EXPECT_EQ(rows(QStringLiteral("ALUMNOS")), antes);
  EXPECT_TRUE(messages().join(' ').contains(QStringLiteral("acceso de consulta")));
  // Printing still works.
  f->ImprimirListadoClick();
  EXPECT_EQ(servicios.informes, QStringList{QStringLiteral("Inf_Clav.TLA")});
  delete f;
}

TEST_F(ClavesWeb, ElFiltroYLasListasDeCursosYGrupos) {
  TEditarClavesWebForm f(p);
  EXPECT_EQ(f.Tabla->recordCount(), 4);
  f.TurnoEdit->setText(QStringLiteral("D"));
  f.NivelBoxEdit->setCurrentIndex(f.NivelBoxEdit->findText(QStringLiteral("ESO")));
  ASSERT_EQ(f.CursoBoxEdit->count(), 2);
  EXPECT_EQ(f.CursoBoxEdit->itemText(0), "1");
  f.CursoBoxEdit->setCurrentIndex(0);
  ASSERT_EQ(f.GrupoBoxEdit->count(), 3);  // the empty entry, A and B
  EXPECT_EQ(f.GrupoBoxEdit->itemText(0), "");
  f.GrupoBoxEdit->setCurrentIndex(f.GrupoBoxEdit->findText(QStringLiteral("B")));
  f.SpeedButton2Click();
  ASSERT_EQ(f.Tabla->recordCount(), 1);
  EXPECT_EQ(f.Tabla->field(QStringLiteral("EXPED"))->asString().trimmed(), "2");
  // A level without course rows empties the course list and the course chosen before.
  f.NivelBoxEdit->setCurrentIndex(f.NivelBoxEdit->findText(QStringLiteral("BAC")));
  EXPECT_EQ(f.CursoBoxEdit->count(), 0);
  EXPECT_EQ(f.CursoBoxEdit->currentText(), QString());
  EXPECT_EQ(f.GrupoBoxEdit->count(), 0);
  // A quote typed in the shift is a value like any other, not a broken filter.
  f.TurnoEdit->setText(QStringLiteral("'"));
  f.SpeedButton2Click();
  EXPECT_EQ(f.Tabla->recordCount(), 0);
}

TEST_F(ClavesWeb, CartasConLaDireccionDeCadaUno) {
  TEditarClavesWebForm f(p);
  f.ImprimirCartasClick();
  EXPECT_EQ(column(QStringLiteral("TempWeb1"), QStringLiteral("EXPED"),
                   tavtest::InstalacionTemporal::FolderKind::Workstation),
            (QStringList{"4", "1", "2"}));  // grid order; the withdrawn pupil gets no letter
  // The letter of the current pupil, withdrawn or not.
  ASSERT_TRUE(f.Tabla->locate(QStringLiteral("EXPED"), QStringLiteral("3")));
  f.ImprimirCartaAlumnoClick();
  const auto filas =
      rows(QStringLiteral("TempWeb1"), tavtest::InstalacionTemporal::FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 1);
  const QVariantMap r = filas[0];
  EXPECT_EQ(r.value("EXPED"), "3");
  EXPECT_EQ(r.value("MADRE"), "Marta Sanz");
  EXPECT_EQ(r.value("M_DIREC"), "Calle Madre 2");
  EXPECT_EQ(r.value("M_LOCAL"), "Soria");
  EXPECT_EQ(r.value("P_DIREC"), "Calle Padre 1");
  EXPECT_EQ(r.value("F_DIREC"), "Calle Alumno 3");
  EXPECT_EQ(r.value("F_LOCAL"), "Burgos");
  EXPECT_EQ(servicios.informes,
            (QStringList{QStringLiteral("Car_Clav.TLA"), QStringLiteral("Car_Clav.TLA")}));
  EXPECT_EQ(rows(QStringLiteral("TempWeb0"), tavtest::InstalacionTemporal::FolderKind::Workstation)
                .size(),
            1);
}

// The list and the letters, laid out from the scratch tables: each letter on a page of its own,
// each parent with that parent's address and code.
TEST_F(ClavesWeb, ListadoYCartasSalenConSusClaves) {
  create(QStringLiteral("CENTRO"));
  row("CENTRO", {{"NOMBRE", "IES Miguel de Cervantes"}});
  TEditarClavesWebForm f(p);
  f.ReemplazarCheckBox->setChecked(true);
  f.SpeedButton5Click();
  f.ImprimirListadoClick();
  const auto listado = informetest::textoPdf(tav::common::GeneraInforme(
      p, tavtest::kProgramaConstruido + QStringLiteral("/Inf_Clav.TLA")));
  const QString clave4 = de("4").value("P_INTERNET").toString();
  EXPECT_TRUE(informetest::enOrden(
      listado, {"Claves de acceso", "DAN , N4", clave4, "ANA , N1",
                de("1").value("P_INTERNET").toString(), "BEA , N2", "Total de alumnos: 3"}));
  ASSERT_TRUE(f.Tabla->locate(QStringLiteral("EXPED"), QStringLiteral("3")));
  f.ImprimirCartaAlumnoClick();
  const auto carta = informetest::textoPdf(tav::common::GeneraInforme(
      p, tavtest::kProgramaConstruido + QStringLiteral("/Car_Clav.TLA")));
  EXPECT_TRUE(informetest::enOrden(
      carta, {"Padre", "Calle Padre 1", de("3").value("P_INTERNET").toString(), "Madre",
              "Marta Sanz", "Calle Madre 2", de("3").value("M_INTERNET").toString(), "Familiar",
              "Calle Alumno 3", de("3").value("F_INTERNET").toString()}));
  f.ImprimirCartasClick();
  const auto cartas = informetest::textoPdf(tav::common::GeneraInforme(
      p, tavtest::kProgramaConstruido + QStringLiteral("/Car_Clav.TLA")));
  EXPECT_EQ(cartas.count(QLatin1Char('\f')) + (cartas.endsWith(QLatin1Char('\f')) ? 0 : 1), 3)
      << cartas.toStdString();
}

}  // namespace
