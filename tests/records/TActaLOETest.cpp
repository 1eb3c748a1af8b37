// The newer-law dialog by community on the small school of EscuelaActas, with program-folder
// tables of its own (communities 1 Cantabria and 2 Madrid, act types 104 and 114), and the designed
// records it and the record dialog run: each template reads only fields the work tables have, and
// two of them printed from hand-filled work tables.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "BuildFolders.h"
#include "EscuelaActas.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "records/PlantillasActaLOE.h"
#include "records/PreparacionActa.h"
#include "records/TActaLOE.h"
#include "records/TiposActa.h"
#include "report/Expression.h"
#include "report/Renderer.h"
#include "report/TemplateXml.h"
#include "ui/DbGrid.h"

namespace {

using namespace tav::records;
using actastest::EscuelaActas;
using tav::common::FolderKind;

const QString kShots = tavtest::binaryDir() + "/screenshots";

QStringList nombres(const QList<PlantillaActa>& plantillas) {
  QStringList out;
  for (const PlantillaActa& p : plantillas) out << p.nombre;
  return out;
}

class TActaLOETest : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    create("NIVELES");
    create("NIVCUR");
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "3"}, {"NIVCURSO", "ESO  3"}});
    create("ASIGNATURASACTAS", FolderKind::Program);
    grupoMaestro(1, 104, "Idiomas", "ING,FR", 6, 6);
    grupoMaestro(2, 104, "Idiomas", "ING", 5, 5);
    if (QFile::exists(path("COMUNIDADESACTAS", FolderKind::Program))) return;  // a fixture's own
    create("COMUNIDADESACTAS", FolderKind::Program);
    create("TIPOSACTAS", FolderKind::Program);
    comunidad(1, "Cantabria", "Cantabria");
    comunidad(2, "Comunidad de Madrid", "Madrid");
    tipo(104, "Tercero de ESO Ordinaria LOE", "ESO3OrdLOE", 1);
    tipo(114, "Pendientes de Tercero de ESO Ordinaria LOE", "ESO3PendOrdLOE", 2);
    tipo(108, "Cualificación profesional Ordinaria", "CualifProfOrd", 3);
  }

  void comunidad(const QVariant& numero, const char* nombre, const char* abrev) {
    row("COMUNIDADESACTAS",
        {{"NumComunidad", numero}, {"Comunidad", nombre}, {"AbrevComunidad", abrev}},
        FolderKind::Program);
  }
  void tipo(const QVariant& numero, const char* desc, const char* abrev, int t) {
    row("TIPOSACTAS", {{"NUMACTA", numero}, {"DESCACTA", desc}, {"ABREVACTA", abrev}, {"TIPO", t}},
        FolderKind::Program);
  }
  void grupoMaestro(int com, int acta, const char* grupo, const char* abrevs, int desde,
                    int hasta) {
    row("ASIGNATURASACTAS",
        {{"NumComunidad", com}, {"NumActa", acta}, {"TipoAsig", grupo}, {"AbrevAsigs", abrevs},
         {"PosDesde", desde}, {"PosHasta", hasta}, {"PonAbrev", true}},
        FolderKind::Program);
  }

  std::unique_ptr<TActaLOE> dialogo() { return formtest::mostrar(new TActaLOE(p)); }
  static void elige(QComboBox* lista, const QString& texto) {
    const int i = lista->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setCurrentIndex(i);
    emit lista->activated(i);
  }
  static void eligeTercero(TActaLOE& f, const char* tipo = "Tercero de ESO Ordinaria LOE") {
    elige(f.wwDBLookupComboComunidades, "Cantabria");
    elige(f.wwDBLookupComboTiposActa, QString::fromUtf8(tipo));
  }
  // ESO 3, shift D, `grupo`, the Final and the Extraordinaria.
  static void clase(TActaLOE& f, const QString& grupo) {
    f.TurnoEdit->setText("D");
    f.ComboBoxNiveles->setCurrentText("ESO");
    f.CursoBoxEdit->setCurrentText("3");
    f.GrupoBoxEdit->setCurrentText(grupo);
    f.DBLookUpEvalJunio->setCurrentText("Final");
    f.DBLookUpEvalSeptiembre->setCurrentText("Extraordinaria");
  }

  // The rows of AsignaturasActas (data folder or program folder) as "com/acta/group:codes:from-to".
  QStringList grupos(FolderKind donde) const {
    QStringList out;
    for (const QVariantMap& fila : rows("ASIGNATURASACTAS", donde)) {
      QVariantMap r;  // the names as the table spells them, in capitals
      for (auto it = fila.begin(); it != fila.end(); ++it) r[it.key().toUpper()] = it.value();
      out << QStringLiteral("%1/%2/%3:%4:%5-%6")
                 .arg(r["NUMCOMUNIDAD"].toInt())
                 .arg(r["NUMACTA"].toInt())
                 .arg(r["TIPOASIG"].toString(), r["ABREVASIGS"].toString())
                 .arg(r["POSDESDE"].toInt())
                 .arg(r["POSHASTA"].toInt());
    }
    return out;
  }
  // The rows the grid shows, in its order.
  static QStringList rejilla(TActaLOE& f) {
    QStringList out;
    tav::data::TableDataset& ds = *f.AsignaturasActas();
    for (int i = 0; i < ds.rowCount(); ++i)
      out << ds.valueAt(i, ds.field("TipoAsig")->index()).toString().trimmed() + ":" +
                 QString::number(ds.valueAt(i, ds.field("PosDesde")->index()).toInt());
    return out;
  }
  // Moves the grid's dataset to the row of `grupo`.
  static void aFila(TActaLOE& f, const QString& grupo) {
    ASSERT_TRUE(f.AsignaturasActas()->locate("TipoAsig", grupo));
  }

  void plantillaEnPrograma(const QString& nombre) const {
    for (const PlantillaActa& a : PlantillasActaLOE())
      if (a.nombre == nombre) {
        QFile f(p.PathPrograma + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(a.xml);
        return;
      }
    FAIL() << nombre.toStdString();
  }
};

TEST_F(TActaLOETest, LaCopiaDeTrabajoSaleDeLaMaestraYLaRejillaMuestraLosGruposDeLaEleccion) {
  EXPECT_FALSE(QFile::exists(path("ASIGNATURASACTAS")));
  auto f = dialogo();
  EXPECT_EQ(f->windowTitle(), "Actas LOE por comunidades");
  EXPECT_EQ(grupos(FolderKind::Data), grupos(FolderKind::Program));
  const auto visible = [&](QWidget* w) { return w->isVisibleTo(f.get()); };
  const QList<QWidget*> clase{f->BOK, f->wwDBGridPosAsigs, f->TurnoEdit, f->ComboBoxNiveles,
                              f->GrupoBoxEdit, f->DBLookUpEvalJunio, f->DBLookUpEvalSeptiembre};
  for (QWidget* w : clase) EXPECT_FALSE(visible(w)) << w->objectName().toStdString();

  // Only one list chosen shows nothing more.
  elige(f->wwDBLookupComboComunidades, "Cantabria");
  for (QWidget* w : clase) EXPECT_FALSE(visible(w)) << w->objectName().toStdString();
  elige(f->wwDBLookupComboTiposActa, "Tercero de ESO Ordinaria LOE");
  for (QWidget* w : clase) EXPECT_TRUE(visible(w)) << w->objectName().toStdString();
  EXPECT_FALSE(visible(f->PendEdit));
  EXPECT_EQ(f->Datos().FicheroActa, "ESO3OrdLOECantabria.ACT");
  EXPECT_EQ(f->Datos().NumComunidad, 1);
  EXPECT_EQ(f->Datos().TipoActa, 104);
  EXPECT_EQ(f->Datos().Pendientes, 0);
  // The groups of community 1 and act 104 only, in the order of the tag TipoAsig: the one of the
  // master with its positions, the five missing ones added empty.
  EXPECT_EQ(rejilla(*f), (QStringList{"CualifProf:0", "Idiomas:6", "MatemáticasAB:0",
                                      "Opcionales:0", "Optativas:0", "Religiones:0"}));
  uitest::saveScreenshot(f.get(), "TActaLOE_Tercero");

  elige(f->wwDBLookupComboTiposActa, "Pendientes de Tercero de ESO Ordinaria LOE");
  EXPECT_TRUE(visible(f->PendEdit));
  EXPECT_TRUE(visible(f->LabPend));
  EXPECT_EQ(f->LabPend->text(), "Con asignaturas pendientes de: ");
  EXPECT_EQ(f->Datos().Pendientes, 1);
  EXPECT_EQ(f->Datos().FicheroActa, "ESO3PendOrdLOECantabria.ACT");
  EXPECT_EQ(rejilla(*f).size(), 6);
  f->BotonCancelar->click();
  EXPECT_TRUE(f->Datos().Cancelado);
  // The master is never written; the copy keeps the rows added.
  EXPECT_EQ(grupos(FolderKind::Program),
            (QStringList{"1/104/Idiomas:ING,FR:6-6", "2/104/Idiomas:ING:5-5"}));
  EXPECT_EQ(grupos(FolderKind::Data).size(), 2 + 5 + 6);

  // A group shipped later joins the copy when the dialog opens; the copy's own rows stay as the
  // school left them, even where the master has other positions.
  grupoMaestro(2, 114, "Religiones", "REL,AE", 9, 9);
  grupoMaestro(1, 114, "Religiones", "REL,AE", 9, 9);
  dialogo();
  EXPECT_TRUE(grupos(FolderKind::Data).contains("2/114/Religiones:REL,AE:9-9"));
  EXPECT_TRUE(grupos(FolderKind::Data).contains("1/114/Religiones::0-0"));
  EXPECT_EQ(grupos(FolderKind::Data).size(), 2 + 5 + 6 + 1);
}

// The positions typed in the grid stay in the data folder's copy, whichever way the dialog is
// left, and the program folder's master (shared by every school year) is never written.
TEST_F(TActaLOETest, LasPosicionesSeGuardanEnLaCopiaPorCualquierSalidaYNuncaEnLaMaestra) {
  const QStringList maestra = grupos(FolderKind::Program);
  struct Caso {
    const char* salida;
    int posicion;
    std::function<void(TActaLOE&)> salir;
  } casos[] = {
      {"Salir", 7, [](TActaLOE& f) { f.BotonCancelar->click(); }},
      {"borde de la ventana", 8, [](TActaLOE& f) { f.close(); }},
      {"Escape", 9, [](TActaLOE& f) { f.reject(); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.salida);
    auto f = dialogo();
    eligeTercero(*f);
    aFila(*f, "Idiomas");
    // Typed and not yet posted: the row is still being edited when the dialog is left.
    const int columna = f->wwDBGridPosAsigs->columnOf("PosDesde");
    ASSERT_GE(columna, 0);
    formtest::typeInCell(f->wwDBGridPosAsigs, f->AsignaturasActas()->currentRow(), columna,
                         QString::number(c.posicion));
    ASSERT_TRUE(f->AsignaturasActas()->isEditing());
    c.salir(*f);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(grupos(FolderKind::Data).contains(
        QStringLiteral("1/104/Idiomas:ING,FR:%1-6").arg(c.posicion)))
        << grupos(FolderKind::Data).join(' ').toStdString();
    EXPECT_EQ(grupos(FolderKind::Program), maestra);
  }
  // Opening again keeps the school's positions: the master does not overwrite them.
  auto f = dialogo();
  eligeTercero(*f);
  EXPECT_TRUE(rejilla(*f).contains("Idiomas:9"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A position the record has no cells for is refused as the row is saved; leaving with such a row
// asks whether to drop it, and going back keeps the dialog open.
TEST_F(TActaLOETest, UnaPosicionSinCeldasSeRechazaYAlSalirSePregunta) {
  auto f = dialogo();
  eligeTercero(*f);
  aFila(*f, "Idiomas");
  f->AsignaturasActas()->edit();
  f->AsignaturasActas()->field("PosHasta")->setValue(16);
  sink->answers = {tav::ui::Button::Ok, tav::ui::Button::No};  // the refusal, the question
  f->close();
  EXPECT_TRUE(f->isVisible());
  ASSERT_EQ(sink->messages.size(), 2);  // the refusal, then the question
  EXPECT_TRUE(f->AsignaturasActas()->isEditing());
  sink->answers = {tav::ui::Button::Ok, tav::ui::Button::Yes};
  f->close();
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(grupos(FolderKind::Data).contains("1/104/Idiomas:ING,FR:6-6"));
}

// A number of the program tables that is not whole stops the choice with a message, never with a
// conversion error; nothing else is shown.
class TActaLOENumerosTest : public TActaLOETest {
 protected:
  void SetUp() override {
    // The two lists as another program might have written them: numbers with decimals.
    for (const char* t : {"COMUNIDADESACTAS", "TIPOSACTAS"}) {
      auto definicion = tav::common::loadTableSchema(t, FolderKind::Program).def;
      definicion.fields[0].length = 6;
      definicion.fields[0].decimals = 1;
      tav::dbf::Table::create(path(t, FolderKind::Program), definicion);
    }
    comunidad(1, "Cantabria", "Cantabria");
    comunidad(2.5, "Mitad", "Mitad");
    comunidad(QVariant(), "Sin número", "Nada");
    tipo(104, "Tercero de ESO Ordinaria LOE", "ESO3OrdLOE", 1);
    tipo(104.5, "Tipo partido", "Partido", 1);
    TActaLOETest::SetUp();
  }
};

TEST_F(TActaLOENumerosTest, UnNumeroNoEnteroDaUnMensaje) {
  struct Caso {
    const char *comunidad, *tipo, *mensaje;
  } casos[] = {
      {"Mitad", "Tercero de ESO Ordinaria LOE", "El número de la comunidad «Mitad» no es un número entero"},
      {"Sin número", "Tercero de ESO Ordinaria LOE", "El número de la comunidad «Sin número» no es un número entero"},
      {"Cantabria", "Tipo partido", "El número del tipo de acta «Tipo partido» no es un número entero"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje);
    sink->messages.clear();
    auto f = dialogo();
    elige(f->wwDBLookupComboComunidades, QString::fromUtf8(c.comunidad));
    elige(f->wwDBLookupComboTiposActa, QString::fromUtf8(c.tipo));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8(c.mensaje)))
        << messages()[0].toStdString();
    EXPECT_FALSE(f->BOK->isVisibleTo(f.get()));
    EXPECT_FALSE(f->wwDBGridPosAsigs->isVisibleTo(f.get()));
  }
  // The whole numbers of the same table still work.
  sink->messages.clear();
  auto f = dialogo();
  eligeTercero(*f);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(f->BOK->isVisibleTo(f.get()));
}

TEST_F(TActaLOETest, OkComprueba_PreparaYLanzaElInforme) {
  auto f = dialogo();
  eligeTercero(*f);
  clase(*f, "A");
  f->BOK->click();
  EXPECT_EQ(messages(),
            QStringList{"No existe el informe ESO3OrdLOECantabria.ACT. No se puede continuar."});
  EXPECT_EQ(sink->messages[0].caption, QString::fromUtf8("Atención"));
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_FALSE(QFile::exists(path("TEMPACTA", FolderKind::Workstation)));

  plantillaEnPrograma("ESO3OrdLOECantabria.ACT");
  centroYProfesores();
  struct Caso {
    const char* que;
    QString grupo, mensaje;
  } rechazos[] = {
      {"sin grupo", "", kDatosIncompletos},
      {"grupo sin alumnos", "Z", kClaseSinAlumnos},
  };
  for (const Caso& c : rechazos) {
    SCOPED_TRACE(c.que);
    sink->messages.clear();
    clase(*f, c.grupo);
    if (f->GrupoBoxEdit->findText(c.grupo) < 0) {  // a group the list does not offer
      f->GrupoBoxEdit->addItem(c.grupo);
      f->GrupoBoxEdit->setCurrentText(c.grupo);
    }
    f->BOK->click();
    EXPECT_EQ(messages(), QStringList{c.mensaje});
    EXPECT_TRUE(f->Datos().Cancelado);
    EXPECT_TRUE(servicios.informes.isEmpty());
  }
  sink->messages.clear();
  clase(*f, "A");
  f->BOK->click();
  EXPECT_EQ(servicios.informes, QStringList{"ESO3OrdLOECantabria.ACT"})
      << messages().join('|').toStdString();
  const DatosActaLOE& d = f->Datos();
  EXPECT_FALSE(d.Cancelado);
  EXPECT_EQ(d.EvalJunio, "F  ");
  EXPECT_EQ(d.EvalSeptiembre, "X  ");
  EXPECT_EQ(d.DescEvalSeptiembre, "Extraordinaria");
  EXPECT_EQ(d.FechaEval, QDate(2027, 6, 20));  // the Extraordinaria has no date of its own
  // Every subject marked for records is a column, taken by a pupil or not.
  EXPECT_EQ(d.AsigActa, (QStringList{"LEN", "MAT", "ACN", "REL", "FIS"}));
  // With the extraordinary evaluation chosen, the pupils graded in it.
  EXPECT_EQ(column("TEMPACTA", "NOMBRE", FolderKind::Workstation),
            QStringList{"García López, Ana"});
  EXPECT_TRUE(f->isVisible());  // each OK is one run; the dialog stays
}

// A vocational-qualification act takes as columns the subjects its own "CualifProf" group lists,
// not those of another community's or act's group.
TEST_F(TActaLOETest, UnActaDeCualificacionTomaLasAsignaturasDeSuGrupo) {
  grupoMaestro(2, 108, "CualifProf", "MAT", 0, 0);
  grupoMaestro(1, 108, "CualifProf", "LEN,ACN", 0, 0);
  plantillaEnPrograma("CualifProfOrdCantabria.ACT");
  centroYProfesores();
  auto f = dialogo();
  eligeTercero(*f, "Cualificación profesional Ordinaria");
  EXPECT_EQ(f->Datos().CualifProf, 1);
  EXPECT_EQ(f->Datos().ListaCualifProf, "LEN,ACN");
  clase(*f, "A");
  f->BOK->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(f->Datos().AsigActa, (QStringList{"LEN", "ACN"}));
  EXPECT_EQ(servicios.informes, QStringList{"CualifProfOrdCantabria.ACT"});
}

// A pending act leaves the group free and takes the subjects of the course of the pending
// subjects; a level whose code holds a quote is a value like any other, never filter text.
TEST_F(TActaLOETest, UnActaDePendientesConUnNivelConComilla) {
  row("NIVELES", {{"NIVELES", "ES'O"}});
  row("NIVCUR", {{"NIVEL", "ES'O"}, {"CURSO", "3"}, {"NIVCURSO", "ES'O 3"}});
  asignatura("ES'O2", "MAT", 1);
  asignatura("ES'O2", "LEN", 2, false);
  alumno("0030", "A", "Quesada", "Ortiz", "Rita", {}, "ES'O", "3");
  pendiente("0030", "MAT", "2");
  evaluacion("ES'O", "F", "Final");
  plantillaEnPrograma("ESO3PendOrdLOECantabria.ACT");
  centroYProfesores();
  auto f = dialogo();
  eligeTercero(*f, "Pendientes de Tercero de ESO Ordinaria LOE");
  f->TurnoEdit->setText("D");
  f->ComboBoxNiveles->setCurrentText("ES'O");
  f->CursoBoxEdit->setCurrentText("3");
  f->DBLookUpEvalJunio->setCurrentText("Final");
  f->PendEdit->setText("2");
  f->BOK->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(f->Datos().AsigActa, QStringList{"MAT"});
  EXPECT_EQ(servicios.informes, QStringList{"ESO3PendOrdLOECantabria.ACT"});
  EXPECT_EQ(column("TEMPACTA", "NOMBRE", FolderKind::Workstation),
            QStringList{"Quesada Ortiz, Rita"});
}

// ---- The designed records ----

// Every template the kinds name is written once, reads back, and names only fields that the work
// tables have: the header as the record dialog writes it (without the evaluation's date), so that
// both dialogs can run the same file.
TEST(PlantillasActaLOE, CadaInformeDeLosTiposSeEscribeYSoloLeeCamposDeLasTablas) {
  const QList<PlantillaActa> plantillas = PlantillasActaLOE();
  std::set<QString> esperados;
  for (int base : {100, 200})
    for (int tipo = base; tipo <= base + 18; ++tipo)
      for (const QString& n : {InformeLOE(tipo), EstadisticaLOE(tipo)})
        if (!n.isEmpty()) esperados.insert(n);
  const QStringList hechos = nombres(plantillas);
  EXPECT_EQ(std::set<QString>(hechos.begin(), hechos.end()), esperados);
  EXPECT_EQ(hechos.size(), qsizetype(esperados.size()));
  EXPECT_EQ(esperados.size(), 44u);

  QMap<QString, QSet<QString>> campos;
  for (const auto& [fuente, disposicion] :
       {std::pair{"Acta", "TEMPACTA_D"}, {"Cab", "TEMPACTAB_D"}, {"Cuenta", "TEMPACTAC"}})
    for (const auto& fd : tav::common::loadWorkTableLayout(disposicion).def.fields)
      campos[fuente].insert(fd.name.toUpper());
  for (const PlantillaActa& a : plantillas) {
    SCOPED_TRACE(a.nombre.toStdString());
    QString error;
    const auto informe = tav::report::readTemplateXml(a.xml, &error);
    ASSERT_TRUE(informe) << error.toStdString();
    int referencias = 0;
    for (const auto* banda : {&informe->pageHeader, &informe->columnHeader, &informe->detail,
                              &informe->summary, &informe->pageFooter}) {
      if (!*banda) continue;
      for (const auto& e : (*banda)->elements) {
        if (e.kind != tav::report::ElementKind::Expression &&
            e.kind != tav::report::ElementKind::Field)
          continue;
        const auto x = e.kind == tav::report::ElementKind::Field
                           ? tav::report::Expression::fieldReference(e.text)
                           : tav::report::Expression::parse(e.text, &error);
        ASSERT_TRUE(x.isValid()) << e.text.toStdString() << ": " << error.toStdString();
        for (const auto& ref : x.fieldRefs()) {
          ++referencias;
          EXPECT_TRUE(campos.value(ref.source).contains(ref.name.toUpper()))
              << ref.source.toStdString() << "." << ref.name.toStdString();
        }
      }
    }
    EXPECT_GT(referencias, 40);
  }
}

// The shipped tables of the newer-law dialog: every act type of every community names a designed
// record that the program folder gets (Madrid has no vocational-qualification record), and every
// seeded group takes columns the record has cells for.
TEST(SemillasActaLOE, CadaTipoDeCadaComunidadNombraUnActaQueSeEscribe) {
  QTemporaryDir out;
  QVector<tav::common::TableSchema> tablas;
  for (const char* t : {"COMUNIDADESACTAS", "TIPOSACTAS", "ASIGNATURASACTAS"})
    tablas << tav::common::loadTableSchema(t, FolderKind::Program);
  tav::common::writeTemplateFolder(tablas, tavtest::sourceDir() + "/resources/seed/program",
                                   out.path());
  const auto filas = [&](const char* tabla) {
    QList<QVariantMap> out2;
    for (const QVariantMap& f : tavtest::rowsOf(out.filePath(QString("programa/") + tabla + ".DBF"))) {
      QVariantMap r;
      for (auto it = f.begin(); it != f.end(); ++it) r[it.key().toUpper()] = it.value();
      out2 << r;
    }
    return out2;
  };
  const QStringList escritas = nombres(PlantillasActaLOE());
  const auto comunidades = filas("COMUNIDADESACTAS");
  const auto tipos = filas("TIPOSACTAS");
  ASSERT_EQ(comunidades.size(), 2);
  ASSERT_EQ(tipos.size(), 19);
  QSet<QString> pares;
  for (const QVariantMap& c : comunidades)
    for (const QVariantMap& t : tipos) {
      const QString fichero =
          t["ABREVACTA"].toString() + c["ABREVCOMUNIDAD"].toString() + ".ACT";
      const bool sinActa = t["TIPO"].toInt() == 3 && c["ABREVCOMUNIDAD"] == "Madrid";
      EXPECT_EQ(escritas.contains(fichero), !sinActa) << fichero.toStdString();
      pares << QStringLiteral("%1/%2").arg(c["NUMCOMUNIDAD"].toInt()).arg(t["NUMACTA"].toInt());
    }
  const auto grupos = filas("ASIGNATURASACTAS");
  EXPECT_GT(grupos.size(), 50);
  for (const QVariantMap& g : grupos) {
    const QString par =
        QStringLiteral("%1/%2").arg(g["NUMCOMUNIDAD"].toInt()).arg(g["NUMACTA"].toInt());
    EXPECT_TRUE(pares.contains(par)) << par.toStdString();
    GrupoAsignaturasActa grupo;
    grupo.TipoAsig = g["TIPOASIG"].toString();
    grupo.AbrevAsigs = g["ABREVASIGS"].toString();
    grupo.PosDesde = g["POSDESDE"].toInt();
    grupo.PosHasta = g["POSHASTA"].toInt();
    EXPECT_EQ(ComprobarGrupoActa(grupo), QString()) << par.toStdString();
  }
}

// Two records printed from work tables filled by hand: the fourth-course extraordinary record of
// Cantabria (shared columns with the pupil's code, ordinary over extraordinary grade, only the
// teachers with extraordinary grades sign) and its statistics.
class PlantillaImpresaTest : public tavtest::Instalacion {
 protected:
  void tabla(const QString& nombre, const QString& disposicion, const QVariantMap& valores) {
    tav::dbf::Table::create(path(nombre, FolderKind::Workstation),
                            tav::common::loadWorkTableLayout(disposicion).def);
    row(nombre, valores, FolderKind::Workstation);
  }
  QString imprime(const QString& nombre, const QString& foto) {
    for (const PlantillaActa& a : PlantillasActaLOE())
      if (a.nombre == nombre) {
        QFile f(p.PathPrograma + nombre);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(a.xml);
      }
    const tav::report::Document doc =
        tav::common::GeneraInforme(p, p.PathPrograma + nombre);
    for (const tav::report::Page& pagina : doc.pages)
      for (const auto& item : pagina.items)
        if (auto* t = std::get_if<tav::report::TextItem>(&item)) {
          EXPECT_LE(t->rect.right(), doc.setup.width() + 1e-6) << t->lines.join('|').toStdString();
          EXPECT_LE(t->rect.bottom(), doc.setup.height() + 1e-6);
        }
    QDir().mkpath(kShots);
    tav::report::renderPageImage(doc, 0, 60).save(kShots + "/" + foto + ".png");
    return informetest::textoPdf(doc);
  }
};

TEST_F(PlantillaImpresaTest, ActaExtraordinariaDeCuartoYSuEstadistica) {
  tabla("TEMPACTAB", "TEMPACTAB_D",
        {{"CENTRO", "IES Cervantes"}, {"LOCALIDAD", "Alcalá"}, {"ANOACAD", "2025/2026"},
         {"GRUPO", "A"}, {"TUTOR", "Marta Gil"}, {"DIRECTOR", "Luis Díaz"},
         {"ASIG1", "Lengua Castellana"}, {"ASIG2", "Matemáticas"}, {"ASIG6", "Inglés"},
         {"ASIGFE1", "Lengua Castellana"}, {"PROF1", "Ana Ruiz"}, {"FIRMA1", 1},
         {"ASIGFE2", "Matemáticas"}, {"PROF2", "Pedro Sanz"}});
  tav::dbf::Table::create(path("TEMPACTA", FolderKind::Workstation),
                          tav::common::loadWorkTableLayout("TEMPACTA_D").def);
  row("TEMPACTA", {{"N", 1}, {"NOMBRE", "García López, Ana"}, {"PROMO", "SI"}, {"MNSJUN", "1"},
                   {"MNSSEP", "0"}, {"CODLE", "FR"}, {"OA1", "IN"}, {"OB1", "4"}, {"EA1", "SU"},
                   {"EB1", "5"}, {"OA2", "NT"}, {"OB2", "7"}, {"OA6", "BI"}, {"OB6", "6"},
                   {"OA3", ":::"}, {"OB3", ":::"}, {"EA3", ":::"}, {"EB3", ":::"}},
      FolderKind::Workstation);
  row("TEMPACTA", {{"N", 2}, {"NOMBRE", "Ruiz Sanz, Blas"}, {"OA1", "Exe"}, {"OB1", "Exe"}},
      FolderKind::Workstation);
  tabla("TEMPACTAC", "TEMPACTAC",
        {{"MATRIC", 2}, {"PROM", 1}, {"NOPROM", 1}, {"OB1", 1}, {"EC1", 1}});

  const QString acta = imprime("ESO4ExtraOrdLOECantabria.ACT", "ESO4ExtraOrdLOECantabria");
  EXPECT_TRUE(informetest::enOrden(
      acta, {"IES Cervantes", "Comunidad Autónoma de Cantabria",
             "ACTA DE EVALUACIÓN FINAL - CONVOCATORIA EXTRAORDINARIA",
             "CUARTO CURSO DE EDUCACIÓN SECUNDARIA OBLIGATORIA", "Curso académico: 2025/2026",
             "Grupo: A", "Tutor/a: Marta Gil", "García López, Ana", "Ruiz Sanz, Blas",
             "Número de alumnos/as: 2", "Lengua Castellana", "Fdo.: Ana Ruiz", "EL/LA TUTOR/A",
             "Fdo.: Marta Gil", "Fdo.: Luis Díaz", "Página 1 de 1"}));
  // The cells: the pupil's language code over its grade, ordinary over extraordinary grades,
  // a subject not taken as a dash, an exemption once.
  for (const char* celda : {"FR", "IN 4", "SU 5", "NT 7", "BI 6", "Exe", "SI"})
    EXPECT_TRUE(acta.contains(QString::fromUtf8(celda))) << celda;
  EXPECT_FALSE(acta.contains("Exe Exe"));
  EXPECT_FALSE(acta.contains("Pedro Sanz"));  // no extraordinary grade in Matemáticas
  EXPECT_FALSE(acta.contains(":::"));

  // The pending-subject record of Madrid: the pupil's course and group, one grade per cell, the
  // ordinary failed count, no promotion.
  const QString pendientes = imprime("ESO3PendOrdLOEMadrid.ACT", "ESO3PendOrdLOEMadrid");
  EXPECT_TRUE(informetest::enOrden(
      pendientes, {"Comunidad de Madrid", "ACTA DE EVALUACIÓN DE MATERIAS PENDIENTES - CONVOCATORIA ORDINARIA",
                   "TERCER CURSO DE EDUCACIÓN SECUNDARIA OBLIGATORIA", "Curso y", "García López, Ana",
                   "Ruiz Sanz, Blas"}));
  EXPECT_TRUE(pendientes.contains("IN 4"));
  EXPECT_TRUE(pendientes.contains("FR"));  // the language taken, over the language column
  EXPECT_FALSE(pendientes.contains("SU 5"));  // no extraordinary grades on an ordinary record
  EXPECT_FALSE(pendientes.contains("Prom."));

  const QString estadistica =
      imprime("ESO4ExtraOrdEstadLOECantabria.ACT", "ESO4ExtraOrdEstadLOECantabria");
  EXPECT_TRUE(informetest::enOrden(
      estadistica, {"ESTADÍSTICA DE RESULTADOS", "Alumnos/as evaluados/as", "2", "Promocionan",
                    "1", "No promocionan", "1", "Materia", "NP", "IN", "SF",
                    "Lengua Castellana", "Matemáticas"}));
}

}  // namespace
