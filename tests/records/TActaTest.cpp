// The record dialog on the small school of EscuelaActas: what each kind list shows, the kind's
// settings in TAV32.INI (the installation's copy: the kind's sections and those of every run),
// the refusals of the preparation shown as messages, a kind whose record form is not built yet,
// and a record handed to its form after the warnings of what it could not place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "BuildFolders.h"
#include "EscuelaActas.h"
#include "FormTestSupport.h"
#include "common/AjustesPrograma.h"
#include "common/NoDisponible.h"
#include "core/IniFile.h"
#include "records/ActasImpresas.h"
#include "records/FormulariosActa.h"
#include "records/TActa.h"
#include "records/TFormTextosActas.h"
#include "records/TiposActa.h"
#include "report/PreviewWindow.h"

namespace {

using namespace tav::records;
using actastest::EscuelaActas;

void elige(QComboBox* lista, int item) {
  lista->setCurrentIndex(item);
  emit lista->activated(item);
}

struct Llamada {
  int tipo;
  QStringList columnas;
  int areas;
  SalidaActa salida;
  int mensajesAntes;
};

class TActaTest : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    create("NIVELES");
    create("NIVCUR");
    for (const char* n : {"ESO", "BACH"}) row("NIVELES", {{"NIVELES", n}});
    for (const char* c : {"3", "1"})
      row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}, {"NIVCURSO", QString("ESO  ") + c}});
  }

  std::unique_ptr<TActa> dialogo() {
    auto f = formtest::mostrar(new TActa(p));
    // A recording form for kind 4 only, so that every other kind is one not built.
    f->PonFormularios(
        {{4, [this](tav::common::ContextoPrincipal&, QWidget*, const DatosActa& d, const QStringList&, int areas,
                    SalidaActa salida) {
            llamadas << Llamada{d.TipoActa, d.AsigActa, areas, salida, int(sink->messages.size())};
          }}});
    return f;
  }
  // ESO 3, shift D, `grupo`, first evaluation Final.
  static void clase(TActa& f, const QString& grupo) {
    f.TurnoEdit->setText("D");
    f.ComboBoxNiveles->setCurrentText("ESO");
    f.CursoBoxEdit->setCurrentText("3");
    f.GrupoBoxEdit->setCurrentText(grupo);
    f.DBLookUpEvalJunio->setCurrentText("Final");
  }
  QString copiaIni() const { return QDir(p.PathTerminal).filePath("TAV32.INI"); }

  QList<Llamada> llamadas;
};

TEST_F(TActaTest, AlAbrirSoloLasListasYCadaTipoMuestraSusControles) {
  auto f = dialogo();
  const auto visible = [&](QWidget* w) { return w->isVisibleTo(f.get()); };
  for (QWidget* w : std::initializer_list<QWidget*>{f->TurnoEdit, f->BotonImprimir, f->BOK,
                                                    f->BotonTextos, f->Draw3DESOMadrid})
    EXPECT_FALSE(visible(w)) << w->objectName().toStdString();
  EXPECT_TRUE(visible(f->BotonCancelar));
  EXPECT_EQ(f->ComboBoxTipo->count(), 32);
  EXPECT_EQ(f->ComboBoxTipoMadrid->itemText(8), "Cualificación profesional Ordinaria LOE Madrid");

  struct Caso {
    QComboBox* lista;
    int item;
    QList<QWidget*> vistos, ocultos;
  };
  const Caso casos[] = {
      {f->ComboBoxTipo,
       3,
       {f->TurnoEdit, f->BotonImprimir, f->AreasDiverEdit, f->BotonTextos},
       {f->BOK, f->Draw3DESOMadrid, f->DBLookUpEvalSeptiembre}},
      {f->ComboBoxTipo,
       19,
       {f->RelEdit1, f->ModalEdit, f->DBLookUpEvalSeptiembre},
       {f->BotonTextos, f->AreasDiverEdit}},
      {f->ComboBoxTipoMadrid,
       0,
       {f->BOK, f->TroncalesEdit, f->ReligionEdit},
       {f->BotonImprimir, f->BotonTextos, f->LengLitEdit, f->EticaEdit, f->RelEdit1}},
      {f->ComboBoxTipo, 31, {f->LengLitEdit, f->EticaEdit, f->AreasDiverRG}, {f->BOK, f->PendEdit}},
      {f->ComboBoxTipoCantabria, 11, {f->PendEdit, f->BOK}, {f->AreasDiverEdit}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lista->itemText(c.item).toStdString());
    elige(c.lista, c.item);
    for (QWidget* w : c.vistos) EXPECT_TRUE(visible(w)) << w->objectName().toStdString();
    for (QWidget* w : c.ocultos) EXPECT_FALSE(visible(w)) << w->objectName().toStdString();
    // The three lists exclude each other.
    for (QComboBox* otra : {f->ComboBoxTipo, f->ComboBoxTipoCantabria, f->ComboBoxTipoMadrid})
      if (otra != c.lista) {
        EXPECT_EQ(otra->currentIndex(), -1);
      }
  }
  elige(f->ComboBoxTipoMadrid, 0);
  EXPECT_EQ(f->LabTroncales->text(), "Asignaturas opcionales (separar con comas)");
  elige(f->ComboBoxTipo, 31);
  EXPECT_EQ(f->LabTroncales->text(), "Asignaturas troncales (separar con comas)");
  // A vocational kind turns the page; another kind leaves it as it was.
  elige(f->ComboBoxTipo, 9);
  EXPECT_EQ(f->OrientaGrupo->checkedId(), 1);
  elige(f->ComboBoxTipo, 0);
  EXPECT_EQ(f->OrientaGrupo->checkedId(), 1);
  uitest::saveScreenshot(f.get(), "TActa_Tipo1");
  f->BotonCancelar->click();
  EXPECT_TRUE(f->Datos().Cancelado);
  EXPECT_FALSE(f->isVisible());
}

TEST_F(TActaTest, CambiarTextosAbreElEditorEnLaSeccionDelTipo) {
  QFile textos(p.PathPrograma + "TEXTOS.INI");
  ASSERT_TRUE(textos.open(QIODevice::WriteOnly));
  textos.write("[ACTAESOJSMADRID]\r\nT1=Acta de Madrid\r\nT61=Fecha\r\n");
  textos.close();
  auto f = dialogo();
  elige(f->ComboBoxTipo, 30);  // kind 31
  QString titulo, primero;
  int filas = 0;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TFormTextosActas*>(QApplication::activeModalWidget());
    if (!editor) return;
    titulo = editor->windowTitle();
    filas = editor->SGTextos->rowCount();
    primero = editor->SGTextos->item(0, 0)->text();
    editor->reject();
  });
  f->BotonTextos->click();
  EXPECT_EQ(titulo, "Textos de actas de Educación Secundaria");
  EXPECT_EQ(filas, 61);
  EXPECT_EQ(primero, "Acta de Madrid");
}

TEST_F(TActaTest, LasListasDeLaClaseSiguenAlNivelYAlCurso) {
  // A pupil of course 10: its group must not join the groups of course 1, whose key it starts.
  alumno("0020", "Z", "Paz", "Sol", "Luz", {}, "ESO", "10");
  alumno("0021", "B", "Paz", "Sol", "Mar", {}, "ESO", "1");
  auto f = dialogo();
  elige(f->ComboBoxTipo, 8);  // kind 9: the group may be left blank
  EXPECT_FALSE(f->CursoBoxEdit->isEnabled());
  EXPECT_FALSE(f->DBLookUpEvalJunio->isEnabled());
  f->TurnoEdit->setText("D");
  const auto elementos = [](QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  };
  struct Caso {
    const char *nivel, *curso;
    QStringList cursos, grupos, evaluaciones;
  } casos[] = {
      {"ESO", "3", {"1", "3"}, {"", "A", "AB"}, {"Primera", "Final", "Extraordinaria"}},
      {"ESO", "1", {"1", "3"}, {"", "B"}, {"Primera", "Final", "Extraordinaria"}},
      {"BACH", "", {}, {}, {"Final"}},  // a level without courses
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nivel) + c.curso);
    f->ComboBoxNiveles->setCurrentText(c.nivel);
    f->CursoBoxEdit->setCurrentText(c.curso);
    EXPECT_EQ(elementos(f->CursoBoxEdit), c.cursos);
    EXPECT_EQ(elementos(f->GrupoBoxEdit), c.grupos);
    EXPECT_EQ(f->GrupoBoxEdit->isEnabled(), !c.grupos.isEmpty());
    EXPECT_EQ(elementos(f->DBLookUpEvalJunio), c.evaluaciones);
    EXPECT_TRUE(f->DBLookUpEvalJunio->isEnabled());
  }
}

TEST_F(TActaTest, LosAjustesSeGuardanEnLaCopiaLosDeCadaEjecucionSeaCualSeaElTipo) {
  QFile enviado(p.PathPrograma + "TAV32.INI");
  ASSERT_TRUE(enviado.open(QIODevice::WriteOnly));
  enviado.write("[Actas4ESOMadrid]\r\nTroncales=FIQU,BYG\r\n[ActasBch1]\r\nReligion=RC\r\n");
  enviado.close();
  const QByteArray antes = [&] {
    QFile f(enviado.fileName());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  {
    auto f = dialogo();
    EXPECT_EQ(f->AreasDiverEdit->text(), "ACN,ACS");  // no key anywhere: the default
    EXPECT_EQ(f->RelEdit1->text(), "RC");             // the shipped file's
    elige(f->ComboBoxTipo, 31);                       // kind 32
    EXPECT_EQ(f->TroncalesEdit->text(), "FIQU,BYG");
    EXPECT_EQ(f->EticaEdit->text(), "ETIC");
    f->TroncalesEdit->setText("FIQU,BYG,TECN");
    f->AreasDiverEdit->setText("ACN,ACS,ADL");
    f->BotonVistaPrevia->click();  // no class: refused, the settings kept all the same
    EXPECT_EQ(messages(), QStringList{kDatosIncompletos});
    // The vocational qualification fills the shared areas edit with its own list and keeps it
    // in its own section, not the ESO one.
    elige(f->ComboBoxTipoCantabria, 8);
    EXPECT_EQ(f->AreasDiverEdit->text(), "ACN,ACS,ACT");
    f->AreasDiverEdit->setText("ACN,ACT");
    f->BOK->click();
  }
  tav::core::IniFile copia(copiaIni());
  EXPECT_EQ(copia.readString("Actas4ESOMadrid", "Troncales"), "FIQU,BYG,TECN");
  EXPECT_EQ(copia.readString("ActasEso", "AreasDiver"), "ACN,ACS,ADL");
  EXPECT_EQ(copia.readString("ActasCualifProf", "AreasDiver"), "ACN,ACT");
  // The keys kept at every run are there after runs of kinds that do not use them, each as its
  // edit showed it; the ESO areas keep the ESO list, not the one the vocational kind showed.
  EXPECT_EQ(copia.readString("ActasBch1", "Religion"), "RC");
  EXPECT_EQ(copia.readString("ActasBch2", "AEstudio"), "AE");
  EXPECT_EQ(copia.readString("ActasCou", "Consejo"), "Estudios Superiores");
  EXPECT_TRUE(copia.valueExists("ActasCF", "RealDecreto"));
  EXPECT_EQ(copia.sections(), (QStringList{"ActasESO", "ActasBch1", "ActasBch2", "ActasCou",
                                           "ActasCF", "Actas4ESOMadrid", "ActasCualifProf"}));
  {
    QFile f(enviado.fileName());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), antes);
  }
  auto f = dialogo();
  EXPECT_EQ(f->AreasDiverEdit->text(), "ACN,ACS,ADL");
  EXPECT_EQ(f->TroncalesEdit->text(), "FIQU,BYG,TECN");
  elige(f->ComboBoxTipoMadrid, 9);
  EXPECT_EQ(f->AreasDiverEdit->text(), "ACN,ACT");
  elige(f->ComboBoxTipo, 3);  // back to an ESO kind: its own list again
  EXPECT_EQ(f->AreasDiverEdit->text(), "ACN,ACS,ADL");
}

TEST_F(TActaTest, LosRechazosDeLaPreparacionSeMuestranYNoSeImprimeNada) {
  struct Caso {
    const char* que;
    QString grupo, modalidad, mensaje;
  } casos[] = {
      {"sin grupo", "", "", kDatosIncompletos},
      {"opción sin alumnos", "A", "Z", kClaseSinAlumnos},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    sink->messages.clear();
    auto f = dialogo();
    elige(f->ComboBoxTipo, 3);
    clase(*f, c.grupo);
    f->ModalEdit->setEditText(c.modalidad);
    f->BotonImprimir->click();
    EXPECT_EQ(messages(), QStringList{c.mensaje});
    EXPECT_TRUE(f->Datos().Cancelado);
  }
  EXPECT_TRUE(llamadas.isEmpty());
}

TEST_F(TActaTest, UnTipoSinFormularioDiceDisponibleProximamente) {
  auto f = dialogo();
  elige(f->ComboBoxTipo, 2);  // kind 3: prepared, but no form yet
  clase(*f, "A");
  f->BotonVistaPrevia->click();
  EXPECT_EQ(messages(), QStringList{tav::common::kNoDisponible});
  EXPECT_FALSE(f->Datos().Cancelado);
  EXPECT_EQ(f->Datos().AsigActa, (QStringList{"LEN", "MAT", "ACN", "REL"}));
  EXPECT_TRUE(llamadas.isEmpty());

  // The newer-law kinds: Madrid's vocational qualification has no report at all; the others
  // build their work tables and run their designed report.
  centroYProfesores();
  sink->messages.clear();
  elige(f->ComboBoxTipoMadrid, 8);
  f->BOK->click();
  EXPECT_TRUE(servicios.informes.isEmpty());
  elige(f->ComboBoxTipoCantabria, 0);
  clase(*f, "A");
  f->IdiomasEdit->setText("MAT");  // the dialog's lists place the subjects: MAT as a language
  f->BOK->click();
  EXPECT_EQ(messages(), QStringList{kSinInformeDefinido});
  EXPECT_EQ(servicios.informes, QStringList{"ESO1OrdLOECantabria.ACT"});
  EXPECT_EQ(column("TEMPACTA", "NOMBRE", FolderKind::Workstation),
            (QStringList{"García López, Ana", "Ruiz Sanz, Blas", "Vega Ríos, Eva"}));
  EXPECT_EQ(column("TEMPACTA", "CODLE", FolderKind::Workstation), (QStringList{"MAT", "", ""}));
  EXPECT_EQ(column("TEMPACTAB", "ANOACAD", FolderKind::Workstation), QStringList{"2025/2026"});
}

TEST_F(TActaTest, ElActaVaASuFormularioTrasAvisarDeLoQueNoCabe) {
  // Ten pending subjects for nine cells: the tenth cannot be placed.
  for (int i = 1; i <= 10; ++i) {
    const QString cod = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    pendiente("0002", cod, "2");
    notaPendiente("0002", "F", cod, "2", "5");
  }
  auto f = dialogo();
  elige(f->ComboBoxTipo, 3);
  clase(*f, "A");
  EXPECT_EQ(f->GrupoBoxEdit->count(), 3);  // the blank entry, A and AB
  f->AreasDiverGrupo->button(1)->click();
  f->BotonImprimir->click();
  ASSERT_EQ(llamadas.size(), 1);
  EXPECT_EQ(llamadas[0].tipo, 4);
  EXPECT_EQ(llamadas[0].columnas, (QStringList{"LEN", "MAT", "REL"}));
  EXPECT_EQ(llamadas[0].areas, 1);
  EXPECT_EQ(llamadas[0].salida, SalidaActa::Imprimir);
  ASSERT_EQ(llamadas[0].mensajesAntes, 1);
  EXPECT_TRUE(sink->messages[0].text.contains("P10 (Suf)")) << sink->messages[0].text.toStdString();
  uitest::saveScreenshot(f.get(), "TActa_Eso");
}

// The dialog as the menu opens it, with the record forms built so far: an ESO record previews its
// pages; a kind without a form still says so.
TEST_F(TActaTest, UnActaConFormularioSeVeEnLaVistaPrevia) {
  EXPECT_TRUE(FormulariosActa().contains(4));
  EXPECT_FALSE(FormulariosActa().contains(100));
  centroYProfesores();
  auto f = formtest::mostrar(new TActa(p));
  elige(f->ComboBoxTipo, 3);  // kind 4
  clase(*f, "A");
  int paginas = -1;
  std::function<void()> mira = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<tav::report::PreviewWindow*>(w); v && v->isVisible()) {
        paginas = v->pages().pageCount();
        v->reject();
        return;
      }
    QTimer::singleShot(20, mira);
  };
  QTimer::singleShot(20, mira);
  f->BotonVistaPrevia->click();
  EXPECT_GT(paginas, 0) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(messages().contains(tav::common::kNoDisponible));
}

}  // namespace

namespace actastest {
namespace {

// Every item of the dialog's three lists makes its record: the common kinds by a record form,
// the newer-law kinds by a designed report shipped in the program folder (with its statistics
// report where there is one), except Madrid's vocational qualification, which has none.
TEST(TiposDeActa, CadaElementoDeLasListasTieneSuActa) {
  for (int tipo = 1; tipo <= tav::records::TiposComunes().size(); ++tipo)
    EXPECT_TRUE(tav::records::TieneActaImpresa(tipo)) << tipo;
  const QDir programa(tavtest::binaryDir() + "/programa");
  for (const char* nombre : {"Cantabria", "Madrid"}) {
    const QString comunidad = QString::fromLatin1(nombre);
    const int base = comunidad == QLatin1String("Madrid") ? 200 : 100;
    for (int item = 0; item < tav::records::TiposLOE(comunidad).size(); ++item) {
      const int tipo = base + item;
      const QString informe = tav::records::InformeLOE(tipo);
      if (tipo == 208 || tipo == 209) {
        EXPECT_TRUE(informe.isEmpty()) << tipo;
        continue;
      }
      EXPECT_TRUE(programa.exists(informe)) << tipo << " " << informe.toStdString();
      const QString estadistica = tav::records::EstadisticaLOE(tipo);
      if (!estadistica.isEmpty()) {
        EXPECT_TRUE(programa.exists(estadistica)) << tipo << " " << estadistica.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace actastest
