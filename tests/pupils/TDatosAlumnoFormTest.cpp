// "Datos del Alumno/a": enrolling a pupil with a number from the store, the rules of saving, the
// mailing address, deleting a pupil with everything that is his, and the per-pupil forms opened by
// name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "core/PlainFolder.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/ficha/FichaAlumno.h"
#include "pupils/ficha/TDatosAlumnoForm.h"
#include "report/Renderer.h"
#include "ui/DbEdit.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

using namespace tav::pupils;
using tav::common::FolderKind;
using tav::data::DatasetState;

namespace {

// ---- the mailing address's composition ----

TEST(DomicilioCorreo, ComposesLinesAndSplitsThemAtFortyCharacters) {
  struct Caso {
    PartesDomicilio d;
    LineasCorreo esperado;
  };
  const Caso casos[] = {
      // Type, number, floor and door: the floor alone carries no full stop.
      {{"C", "Mayor", "3", "", "", "2", "B", "", ""}, {"C. Mayor 3. 2 B. ", ""}},
      // No street type: the street alone; estate and district make the second part, which
      // joins the first when both come to 39 characters...
      {{"", "Olmos", "", "Bloque", "4", "", "", "Los Pinos", "Norte"},
       {"Olmos Bloque. 4.  Urb. Los Pinos. Norte.", ""}},
      // ... and stays apart at 40.
      {{"", "Calle de los Reyes Católicos", "12", "", "", "3", "B", "", "X"},
       {"Calle de los Reyes Católicos 12. 3 B.", " X."}},
      {{"AV", "Avenida de la Constitución", "12", "", "", "", "", "Sol", ""},
       {"AV. Avenida de la Constitución 12.", " Urb. Sol."}},
      {{"", "", "", "", "", "", "", "", ""}, {" ", ""}},
  };
  for (const Caso& c : casos) {
    const LineasCorreo l = ComponerDomicilioCorreo(c.d);
    EXPECT_EQ(l.Linea1, c.esperado.Linea1) << c.d.Direccion.toStdString();
    EXPECT_EQ(l.Linea2, c.esperado.Linea2) << c.d.Direccion.toStdString();
  }
}

// ---- the form ----

// Stand-in for a per-pupil form of another folder: records what the hand-over held while it ran
// and whether it was opened read-only.
struct Abierto {
  QString clase, expedDurante;
  bool soloLectura = false;
};

class DatosAlumnoTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    p.Ano = 2025;
    p.MostrarFotos = true;
    for (const char* t : {"ALUMNOS", "ALUMASG",  "ALUMASGP", "FACTURAC", "EXPED",    "ASIGNOM",
                          "ASIGCUR", "MODAL",    "NIVELES",  "BAJAS",    "PAISES",   "VIASTIPO",
                          "RUTAS",   "PARADAS",  "TARIFAS",  "COLEGIOS", "T_MATRIC", "BECAS",
                          "FALTASA", "ALUMNOT",  "ALUMNOTP", "ALUMOBS",  "DISCIPLI", "EXPEDIEN",
                          "PAGADOR", "LIBROS_2", "VISITAS",  "ASISTENT", "EVALUACI", "NOTAS"})
      create(t);
    create("FOTOS", FolderKind::Photos);
    QFile ini(p.PathDatos + QStringLiteral("/DOC.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[Matricula]\r\nUsar=S\r\nNatural=VALLADOLID\r\nProvNac=VALLADOLID\r\n"
        "Localidad=LAGUNA DE DUERO\r\nCP=47140\r\nProvDom=VALLADOLID\r\n");
    ini.close();
    row("EXPED", {{"EXPED", "120"}, {"ULTIMO", true}});
    row("EXPED", {{"EXPED", "95"}, {"ULTIMO", false}});
    row("PAISES", {{"PAIS", "PORTUGAL"}, {"CODIGO", "103"}});
    row("RUTAS", {{"ID_RUTA", 1}, {"RUTA", "Norte"}});
    row("PARADAS",
        {{"ID_RUTA", 1}, {"RUTAORDEN", "1-01"}, {"PARADA", "Plaza"}, {"HORA_IDA", "08:10"}});
    alumno("100", "PÉREZ", "GÓMEZ", "ANA");
    alumno("101", "RUIZ", "SOTO", "LUIS");
  }

  void alumno(const QString& exped, const QString& a1, const QString& a2, const QString& n) {
    row("ALUMNOS", {{"EXPED", exped},
                    {"DNI", exped + "X"},
                    {"APELLIDO1", a1},
                    {"APELLIDO2", a2},
                    {"NOMBRE", n},
                    {"AAN", a1 + " " + a2 + " " + n},
                    {"TURNO", "M"},
                    {"NIVEL", "ESO"},
                    {"CURSO", "1"},
                    {"GRUPO", "A"},
                    {"OPCION", "A"}});
  }

  std::unique_ptr<TDatosAlumnoForm> abrir() {
    auto f = formtest::mostrar(new TDatosAlumnoForm(p));
    uitest::waitFor([&] { return f->isActiveWindow(); }, 300);
    return f;
  }

  // Goes to the pupil and starts editing his row.
  void editar(TDatosAlumnoForm& f, const QString& exped) {
    ASSERT_TRUE(f.wwAlumnosTable->locate(QStringLiteral("EXPED"), exped));
    f.wwAlumnosTable->edit();
  }
  void pon(TDatosAlumnoForm& f, const char* campo, const QVariant& v) {
    f.wwAlumnosTable->field(QLatin1String(campo))->setValue(v);
  }
  QVariantMap fila(const QString& tabla, const QString& exped, FolderKind kind = FolderKind::Data) {
    for (const QVariantMap& r : rows(tabla, kind))
      if (r.value("EXPED").toString() == exped) return r;
    return {};
  }
  int filasDe(const QString& tabla, const QString& exped, FolderKind kind = FolderKind::Data) {
    int n = 0;
    for (const QVariantMap& r : rows(tabla, kind)) n += r.value("EXPED").toString() == exped;
    return n;
  }
  QMap<QString, bool> almacen() {
    QMap<QString, bool> m;
    for (const QVariantMap& r : rows("EXPED"))
      m[r.value("EXPED").toString()] = r.value("ULTIMO").toBool();
    return m;
  }

  QList<Abierto> abiertos;
  void registrarSustituto(const QString& clase) {
    p.Formularios.formulario(clase, [this, clase](tav::common::ContextoPrincipal& c, QWidget* w) {
      auto* d = new QDialog(w);
      QTimer::singleShot(0, d, [this, d, clase, &c] {
        abiertos << Abierto{clase, c.ExpedActual, tav::ui::isReadOnlyForm(d)};
        d->accept();
      });
      return d;
    });
  }
};

TEST_F(DatosAlumnoTest, NewPupilGetsDefaultsTheOfferedNumberAndAdvancesTheStoreWhenSaved) {
  auto f = abrir();
  f->NuevoAlumno();
  ASSERT_EQ(f->wwAlumnosTable->state(), DatasetState::Insert);
  EXPECT_TRUE(f->EnAlta());
  EXPECT_TRUE(f->wwExpedDBComboBox->isEnabled());
  EXPECT_EQ(f->wwExpedDBComboBox->count(), 2);  // the store's numbers, highest first
  EXPECT_EQ(f->wwExpedDBComboBox->itemText(0), "120");
  auto campo = [&](const char* c) { return f->wwAlumnosTable->field(QLatin1String(c)); };
  EXPECT_EQ(campo("EXPED")->asString().trimmed(), "120");
  EXPECT_EQ(campo("DNI")->asString().trimmed(), "120");
  EXPECT_EQ(campo("NATDE")->asString().trimmed(), "VALLADOLID");
  EXPECT_EQ(campo("LOCALIDAD")->asString().trimmed(), "LAGUNA DE DUERO");
  EXPECT_EQ(campo("CP")->asString().trimmed(), "47140");
  EXPECT_EQ(campo("CODIGOPAIS")->asString().trimmed(), "011");
  EXPECT_EQ(campo("NACION")->asString().trimmed(), "ESPAÑA");
  EXPECT_EQ(campo("TIPODOC")->asString().trimmed(), "1");
  EXPECT_EQ(campo("F_MATRICUL")->asDate(), QDate::currentDate());
  EXPECT_TRUE(campo("ABONA_SE")->asBoolean());

  for (const auto& [c, v] : {std::pair{"APELLIDO1", "PÉREZ"},
                             {"APELLIDO2", "GÓMEZ"},
                             {"NOMBRE", "ANA"},
                             {"TURNO", "M"},
                             {"NIVEL", "ESO"},
                             {"CURSO", "1"},
                             {"GRUPO", "A"}})
    pon(*f, c, QString::fromUtf8(v));
  f->BotonGuardar->click();

  EXPECT_EQ(f->result(), QDialog::Accepted) << messages().join("|").toStdString();
  const QVariantMap r = fila("ALUMNOS", "120");
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r.value("TNCG").toString(), "MESO1A");
  EXPECT_EQ(r.value("AAN").toString(), "PÉREZ GÓMEZ ANA");
  EXPECT_EQ(r.value("TNCGAAN").toString(), "MESO1APÉREZGÓMEZANA");
  EXPECT_EQ(r.value("DNI").toString(), "120");
  EXPECT_EQ(r.value("NATDE").toString(), "VALLADOLID");
  EXPECT_TRUE(r.value("ABONA_SE").toBool());
  EXPECT_FALSE(r.value("TRANSPORTE").toBool());
  // Dates not given stay blank, never the zero date.
  EXPECT_FALSE(r.value("FENAC").toDate().isValid());
  EXPECT_EQ(filasDe("FOTOS", "120", FolderKind::Photos), 1);
  EXPECT_EQ(almacen(), (QMap<QString, bool>{{"121", true}, {"95", false}}));
  EXPECT_FALSE(f->EnAlta());
  EXPECT_FALSE(f->wwExpedDBComboBox->isEnabled());
}

// A new pupil is enrolled in the year open, and takes the countries table's code for the nation
// when the table has it; his card then prints the school year and the country in words.
TEST_F(DatosAlumnoTest, NewPupilIsOfTheYearOpenAndHisCardPrintsYearAndCountryInWords) {
  p.Ano = 2026;
  row("PAISES", {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}});
  row("VIASTIPO", {{"CODIGO", "CL"}, {"VIATIPO", "CALLE"}});
  create("CENTRO");
  row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
  {
    auto f = abrir();
    f->NuevoAlumno();
    auto campo = [&](const char* c) { return f->wwAlumnosTable->field(QLatin1String(c)); };
    EXPECT_EQ(campo("ANO")->asInteger(), 2026);
    EXPECT_EQ(campo("CODIGOPAIS")->asString().trimmed(), "724");
    for (const auto& [c, v] : {std::pair{"APELLIDO1", "PÉREZ"},
                               {"APELLIDO2", "GÓMEZ"},
                               {"NOMBRE", "ANA"},
                               {"NIVEL", "ESO"},
                               {"CURSO", "1"},
                               {"GRUPO", "A"},
                               {"TIPOVIA", "CL"},
                               {"DIRECCION", "MAYOR 3"}})
      pon(*f, c, QString::fromUtf8(v));
    f->BotonGuardar->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << messages().join("|").toStdString();
  }
  EXPECT_EQ(fila("ALUMNOS", "120").value("ANO").toInt(), 2026);

  auto f = abrir();
  ASSERT_TRUE(f->wwAlumnosTable->locate(QStringLiteral("EXPED"), QStringLiteral("120")));
  auto* imprimir = f->findChild<QToolButton*>(QStringLiteral("BotonImprimirFichaAlumno"));
  ASSERT_TRUE(imprimir);
  imprimir->click();
  ASSERT_EQ(servicios.informes, QStringList{kPlantillaFichaAlumno});
  QFile::remove(p.PathPrograma + kPlantillaFichaAlumno);
  ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + kPlantillaFichaAlumno,
                          p.PathPrograma + kPlantillaFichaAlumno));
  const tav::report::Document ficha =
      tav::common::GeneraInforme(p, p.PathPrograma + kPlantillaFichaAlumno);
  const QString texto = informetest::textoPdf(ficha);
  EXPECT_TRUE(informetest::enOrden(texto, {"Nacionalidad", "ESPAÑA", "País", "ESPAÑA",
                                           "Curso escolar", "2026-2027", "CALLE MAYOR 3"}));
  for (const char* codigo : {"724", "011", "Curso /", "CL MAYOR"})
    EXPECT_FALSE(texto.contains(QString::fromUtf8(codigo))) << codigo;
  const QString png = tavtest::binaryDir() + "/screenshots/ficha-alumno-nuevo.png";
  QDir().mkpath(QFileInfo(png).absolutePath());
  EXPECT_TRUE(tav::report::renderPageImage(ficha, 0, 110).save(png));
}

TEST_F(DatosAlumnoTest, NewPupilSavedUnderAFreeNumberTakesItOutOfTheStore) {
  auto f = abrir();
  f->NuevoAlumno();
  f->wwExpedDBComboBox->setCurrentIndex(1);  // "95"
  emit f->wwExpedDBComboBox->activated(1);
  EXPECT_EQ(f->wwAlumnosTable->field("EXPED")->asString().trimmed(), "95");
  for (const auto& [c, v] : {std::pair{"APELLIDO1", "SANZ"}, {"NOMBRE", "EVA"}}) pon(*f, c, v);
  f->GuardarCambios();
  EXPECT_FALSE(fila("ALUMNOS", "95").isEmpty());
  EXPECT_EQ(almacen(), (QMap<QString, bool>{{"120", true}}));
}

TEST_F(DatosAlumnoTest, NewPupilNumberAlreadyTakenIsRefusedAsTyped) {
  auto f = abrir();
  f->NuevoAlumno();
  f->wwExpedDBComboBox->setEditText("100");
  emit f->wwExpedDBComboBox->lineEdit()->editingFinished();
  EXPECT_TRUE(messages().contains("YA EXISTE OTRO ALUMNO CON IGUAL Nº DE EXPEDIENTE"))
      << messages().join("|").toStdString();
  EXPECT_EQ(f->wwAlumnosTable->field("EXPED")->asString().trimmed(), "120");
  EXPECT_EQ(f->wwExpedDBComboBox->currentText(), "120");
}

TEST_F(DatosAlumnoTest, SaveRefusedForTransportShowsWhyAndKeepsTheFormWithWhatWasTyped) {
  auto f = abrir();
  editar(*f, "100");
  pon(*f, "OBS1", "Alergia al polen");
  pon(*f, "TRANSPORTE", true);
  pon(*f, "ID_RUTA_M", 1);  // a route with no stop on every trip
  f->BotonGuardar->click();

  EXPECT_TRUE(messages().contains("Falta la Ruta y/o la Parada del Transporte Escolar"))
      << messages().join("|").toStdString();
  EXPECT_TRUE(f->isVisible());
  EXPECT_NE(f->result(), QDialog::Accepted);
  EXPECT_TRUE(f->wwAlumnosTable->isEditing());
  EXPECT_EQ(f->wwAlumnosTable->field("OBS1")->asString().trimmed(), "Alergia al polen");
  EXPECT_FALSE(fila("ALUMNOS", "100").value("TRANSPORTE").toBool());

  // With the stop of that trip the same save goes through, and the hour of the stop shows.
  pon(*f, "RUTAORD_M", "1-01");
  f->BotonCerrar->click();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_TRUE(fila("ALUMNOS", "100").value("TRANSPORTE").toBool());
  EXPECT_EQ(fila("ALUMNOS", "100").value("OBS1").toString(), "Alergia al polen");
  EXPECT_EQ(f->EditHoraParada[0]->text(), "08:10");
}

// Enter typed in "Dirección" ends the box, not the record: the focus moves on to the next box
// ("Nº"), nothing is saved and the record stays open; what is typed next goes into that box.
TEST_F(DatosAlumnoTest, EnterInABoxMovesToTheNextBoxWithoutSavingOrClosing) {
  auto* f = new TDatosAlumnoForm(p);
  QString foco, despues;
  bool abierta = false, editando = false;
  QTimer::singleShot(0, f, [&, f] {
    uitest::waitFor([&] { return f->isActiveWindow(); }, 1000);
    editar(*f, "100");
    tav::ui::DbEdit *direccion = nullptr, *numero = nullptr;
    for (auto* e : f->findChildren<tav::ui::DbEdit*>()) {
      if (!e->field()) continue;
      if (e->field()->name() == "DIRECCION") direccion = e;
      if (e->field()->name() == "NUM_VIA") numero = e;
    }
    if (!direccion || !numero) {
      ADD_FAILURE() << "no \"Dirección\" or \"Nº\" box";
      f->wwAlumnosTable->cancel();
      return f->reject();
    }
    direccion->setFocus();
    direccion->selectAll();
    formtest::typeText(direccion, "EMBAJADORES");
    formtest::sendKey(direccion, Qt::Key_Return);
    abierta = f->isVisible();
    editando = f->wwAlumnosTable->isEditing();
    if (QWidget* w = QApplication::focusWidget()) {
      foco = w == numero ? "NUM_VIA" : w->metaObject()->className();
      formtest::typeText(w, "7");
    }
    despues = numero->text();
    f->wwAlumnosTable->cancel();
    f->reject();
  });
  tav::ui::execAndDelete(f);
  EXPECT_TRUE(abierta);
  EXPECT_TRUE(editando);
  EXPECT_EQ(foco, "NUM_VIA");
  EXPECT_EQ(despues, "7");
  EXPECT_EQ(fila("ALUMNOS", "100").value("DIRECCION").toString(), "");
}

TEST_F(DatosAlumnoTest, CancelThrowsAwayWhatWasTypedAndCloses) {
  auto f = abrir();
  editar(*f, "101");
  pon(*f, "OBS2", "no");
  f->BotonCancelar->click();
  EXPECT_EQ(f->result(), QDialog::Rejected);
  EXPECT_FALSE(f->wwAlumnosTable->isEditing());
  EXPECT_EQ(fila("ALUMNOS", "101").value("OBS2").toString(), "");
}

// Escape on a changed record asks "¿Desea guardar los cambios?" with the record on the screen where
// it stands; "Cancelar" leaves it there as it was, still being edited; "No" then closes it without
// saving. Real boxes: what stands behind the question is the point.
TEST_F(DatosAlumnoTest, EscapeAsksWithTheRecordInPlaceAndCancelLeavesItThere) {
  using tav::ui::Button;
  sink.reset();
  struct Pregunta {
    QString texto;
    bool visible;
    QRect donde;
  };
  QList<Pregunta> preguntas;
  QPointer<TDatosAlumnoForm> f = new TDatosAlumnoForm(p);
  f->move(137, 91);
  // The boxes: the first answered "Cancelar", the next ones "No".
  QTimer cajas;
  cajas.setInterval(10);
  QObject::connect(&cajas, &QTimer::timeout, [&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caja || !caja->isVisible()) return;
    preguntas << Pregunta{caja->text(), f && f->isVisible(), f ? f->geometry() : QRect()};
    const Button respuesta = preguntas.size() == 1 ? Button::Cancel : Button::No;
    for (QAbstractButton* b : caja->buttons())
      if (b->property("tavButton").toInt() == static_cast<int>(respuesta)) return b->click();
    caja->reject();
  });
  cajas.start();
  // The user: changes the record and presses Escape; once the question is answered, again.
  QRect antes, trasCancelar;
  bool visibleTrasCancelar = false, editandoTrasCancelar = false;
  int paso = 0;
  QTimer usuario;
  usuario.setInterval(10);
  QObject::connect(&usuario, &QTimer::timeout, [&] {
    if (!f) return;
    if (paso == 0 && f->isActiveWindow()) {
      paso = 1;
      editar(*f, "100");
      pon(*f, "OBS2", "cambiado");
      antes = f->geometry();
      formtest::sendKey(f, Qt::Key_Escape);
    } else if (paso == 1 && preguntas.size() == 1 && f->isVisible()) {
      paso = 2;
      trasCancelar = f->geometry();
      visibleTrasCancelar = f->isVisible();
      editandoTrasCancelar = f->wwAlumnosTable->isEditing();
      formtest::sendKey(f, Qt::Key_Escape);
    }
  });
  usuario.start();
  tav::ui::execAndDelete(f.data());
  cajas.stop();
  usuario.stop();

  ASSERT_EQ(preguntas.size(), 2);
  EXPECT_EQ(preguntas[0].texto, "¿Desea guardar los cambios?");
  EXPECT_TRUE(preguntas[0].visible) << "the record was hidden before the question";
  EXPECT_EQ(preguntas[0].donde, antes);
  EXPECT_TRUE(visibleTrasCancelar);
  EXPECT_EQ(trasCancelar, antes);
  EXPECT_TRUE(editandoTrasCancelar);  // the change is still there to save
  EXPECT_TRUE(preguntas[1].visible);
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(fila("ALUMNOS", "100").value("OBS2").toString(), "");
}

TEST_F(DatosAlumnoTest, MailingAddressButtonsComposeFromTheirSource) {
  auto f = abrir();
  editar(*f, "100");
  pon(*f, "CORREONOM", "ANTES");
  // No father's surnames: nothing changes.
  pon(*f, "NOMPADRE", "JUAN");
  f->CorreoAlPadre();
  EXPECT_EQ(fila("ALUMNOS", "100").value("CORREONOM").toString(), "");
  EXPECT_EQ(f->wwAlumnosTable->field("CORREONOM")->asString().trimmed(), "ANTES");

  // A father with a particle and a long address: two lines, saved at once.
  f->wwAlumnosTable->edit();
  for (const auto& [c, v] : {std::pair{"APELLPADRE", "CASTRO"},
                             {"P_TTO", "de"},
                             {"P_TIPOVIA", "AV"},
                             {"P_DIREC", "Avenida de la Constitución"},
                             {"P_NUMVIA", "12"},
                             {"P_URBA", "Sol"},
                             {"P_LOCAL", "Arroyo"},
                             {"P_CP", "47195"},
                             {"P_PROV", "Valladolid"}})
    pon(*f, c, QString::fromUtf8(v));
  f->CorreoAlPadre();
  QVariantMap r = fila("ALUMNOS", "100");
  EXPECT_EQ(r.value("CORREONOM").toString(), "JUAN de CASTRO");
  EXPECT_EQ(r.value("CORREOSEXO").toString(), "H");
  EXPECT_EQ(r.value("CORREODOM").toString(), "AV. Avenida de la Constitución 12.");
  EXPECT_EQ(r.value("CORREODOM2").toString(), "Urb. Sol.");  // leading blank trimmed by rows()
  EXPECT_EQ(r.value("CORREOLOC").toString(), "Arroyo");
  EXPECT_EQ(r.value("CORREOCP").toString(), "47195");

  // The mother without an address: only her name and sex.
  f->wwAlumnosTable->edit();
  pon(*f, "NOMMADRE", "ROSA");
  pon(*f, "APELLMADRE", "LUNA");
  f->CorreoALaMadre();
  r = fila("ALUMNOS", "100");
  EXPECT_EQ(r.value("CORREONOM").toString(), "ROSA LUNA");
  EXPECT_EQ(r.value("CORREOSEXO").toString(), "M");
  EXPECT_EQ(r.value("CORREODOM").toString(), "AV. Avenida de la Constitución 12.");

  // The pupil's own short address: one line, the second emptied.
  f->wwAlumnosTable->edit();
  for (const auto& [c, v] : {std::pair{"DIRECCION", "Mayor"},
                             {"NUM_VIA", "3"},
                             {"PISO", "2"},
                             {"SEXO", "M"},
                             {"LOCALIDAD", "Tudela"}})
    pon(*f, c, v);
  f->CorreoAlDomicilio();
  r = fila("ALUMNOS", "100");
  EXPECT_EQ(r.value("CORREONOM").toString(), "ANA PÉREZ GÓMEZ");
  EXPECT_EQ(r.value("CORREODOM").toString(), "Mayor 3. 2");
  EXPECT_EQ(r.value("CORREODOM2").toString(), "");
  EXPECT_EQ(r.value("CORREOLOC").toString(), "Tudela");
}

TEST_F(DatosAlumnoTest, DeletingAPupilRemovesEverythingThatIsHis) {
  for (const QString e : {"100", "101"}) {
    row("FOTOS", {{"EXPED", e}}, FolderKind::Photos);
    row("ALUMASG", {{"EXPED", e}, {"ASIG", "MAT"}});
    row("ALUMASG", {{"EXPED", e}, {"ASIG", "LEN"}});
    row("ALUMASGP", {{"EXPED", e}, {"ASIG", "ING"}, {"CURSO", "1"}});
    row("FALTASA", {{"EXPED", e}, {"ASIG", "MAT"}});
    row("ALUMNOT", {{"EXPED", e}, {"ASIG", "MAT"}});
    row("FACTURAC", {{"EXPED", e}, {"CONCEPTO", 6}});
    row("VISITAS", {{"EXPED", e}, {"NUM_VISITA", e == "100" ? 7 : 8}});
    row("ASISTENT", {{"NUM_VISITA", e == "100" ? 7 : 8}});
  }
  registrarCurso(2025, "A", kRutaDatos, true);
  cursoConAlumnos(2024, "A", {"90"});  // last year's highest number is below this pupil's
  auto f = abrir();
  ASSERT_TRUE(f->wwAlumnosTable->locate(QStringLiteral("EXPED"), "100"));
  sink->answers << tav::ui::Button::Yes;
  f->wwDBNavigator1->button(tav::ui::NavButton::Delete)->click();

  EXPECT_TRUE(fila("ALUMNOS", "100").isEmpty()) << messages().join("|").toStdString();
  for (const char* t : {"ALUMASG", "ALUMASGP", "FALTASA", "ALUMNOT", "FACTURAC", "VISITAS"}) {
    EXPECT_EQ(filasDe(t, "100"), 0) << t;
    EXPECT_GT(filasDe(t, "101"), 0) << t;
  }
  EXPECT_EQ(filasDe("FOTOS", "100", FolderKind::Photos), 0);
  EXPECT_EQ(rows("ASISTENT").size(), 1);
  // The number, given this year, goes back to the store as a free one.
  EXPECT_EQ(almacen(), (QMap<QString, bool>{{"120", true}, {"95", false}, {"100", false}}));
  EXPECT_EQ(f->wwAlumnosTable->field("EXPED")->asString().trimmed(), "101");
}

TEST_F(DatosAlumnoTest, PerPupilFormsGetTheNumberAndTheLevelAndLeaveTheHandOverAsTheirRowSays) {
  struct Caso {
    const char* boton;
    const char* clase;
    bool soloLectura;   // opened with the record's read-only level
    bool expedDespues;  // the number still handed over afterwards
  };
  const Caso casos[] = {
      {"BotonEvaluaciones", "TEvaluacionAlumno", true, false},
      {"BitBtn1", "TNotasExternasForm", true, true},
      {"BotonFaltas", "TFaltasAlumForm", true, false},
      {"BotonDisciplina", "TDisciplinaForm", true, true},
      {"BotonPagadores", "TPagadoresForm", true, true},
      {"BotonVisitas", "TVisitasForm", true, false},
      {"BitBtn6", "TDatosFamiliarForm", false, true},
  };
  for (const Caso& c : casos) registrarSustituto(QLatin1String(c.clase));
  auto f = abrir();
  f->setProperty("Tag", 2);
  ASSERT_TRUE(f->wwAlumnosTable->locate(QStringLiteral("EXPED"), "101"));
  for (const Caso& c : casos) {
    abiertos.clear();
    p.ExpedActual.clear();
    auto* b = f->findChild<QPushButton*>(QLatin1String(c.boton));
    ASSERT_TRUE(b && b->isEnabled()) << c.boton;
    b->click();
    ASSERT_EQ(abiertos.size(), 1) << c.boton;
    EXPECT_EQ(abiertos[0].expedDurante, "101") << c.boton;
    EXPECT_EQ(abiertos[0].soloLectura, c.soloLectura) << c.boton;
    EXPECT_EQ(p.ExpedActual, c.expedDespues ? "101" : "") << c.boton;
  }
  // A form nobody has built yet: its button waits, and says so.
  auto* certificados = f->findChild<QPushButton*>(QStringLiteral("BitBtn9"));
  EXPECT_FALSE(certificados->isEnabled());
  EXPECT_EQ(certificados->toolTip(), "No disponible en esta versión");
  // Closing the record ends the hand-over.
  p.ExpedActual = "101";
  f.reset();
  EXPECT_EQ(p.ExpedActual, "");
}

// The main window bars a button the user may not use: the record follows it.
class PrincipalConVentana : public QWidget, public tav::common::ContextoPrincipal {
 public:
  using ContextoPrincipal::ContextoPrincipal;
};

TEST_F(DatosAlumnoTest, ButtonsFollowTheRightsTheMainWindowShows) {
  PrincipalConVentana principal{tav::core::InstallRoot(raiz.path())};
  tavtest::ServiciosGrabados::en(principal);
  apuntar(principal);
  principal.Ano = p.Ano;
  for (const char* clase : {"TEvaluacionAlumno", "TFaltasAlumForm"})
    principal.Formularios.formulario(
        QLatin1String(clase),
        [](tav::common::ContextoPrincipal&, QWidget* w) { return new QDialog(w); });
  auto* ea = new QToolButton(&principal);
  ea->setText("EA");
  auto* fa = new QToolButton(&principal);
  fa->setText("FA");
  fa->setEnabled(false);
  auto f = formtest::mostrar(new TDatosAlumnoForm(principal));
  uitest::waitFor([&] { return f->isActiveWindow(); }, 300);
  EXPECT_TRUE(f->findChild<QPushButton*>("BotonEvaluaciones")->isEnabled());
  EXPECT_FALSE(f->findChild<QPushButton*>("BotonFaltas")->isEnabled());
}

TEST_F(DatosAlumnoTest, ChangeOfOptionAsksOnceThenDropsEverySubjectOrNone) {
  row("MODAL", {{"NIVCUROPC", "ESO1B"}, {"MODALIDAD", "Ciencias"}, {"SUBMODAL", "Salud"}});
  for (const QString e : {"100", "101"}) {
    row("ALUMASG", {{"EXPED", e}, {"ASIG", "MAT"}});
    row("ALUMASG", {{"EXPED", e}, {"ASIG", "LEN"}});
    row("FALTASA", {{"EXPED", e}, {"ASIG", "MAT"}});
  }
  auto f = abrir();
  // Refused: nothing goes and the option stays.
  editar(*f, "101");
  sink->answers << tav::ui::Button::Cancel;
  EXPECT_EQ(formtest::rechazo([&] { pon(*f, "OPCION", "B"); }), "Anulado el borrado");
  EXPECT_EQ(f->wwAlumnosTable->field("OPCION")->asString().trimmed(), "A");
  EXPECT_EQ(filasDe("ALUMASG", "101"), 2);
  f->CancelarCambios();

  // Accepted: every subject with its absences, then the new option's modality shows.
  editar(*f, "100");
  sink->answers << tav::ui::Button::Ok;
  pon(*f, "OPCION", "B");
  EXPECT_EQ(filasDe("ALUMASG", "100"), 0);
  EXPECT_EQ(filasDe("FALTASA", "100"), 0);
  EXPECT_EQ(filasDe("ALUMASG", "101"), 2);
  EXPECT_EQ(f->LabelModalidad->text(), "Ciencias");
  EXPECT_EQ(f->LabelSubModalidad->text(), "Opción: Salud");
  f->BotonGuardar->click();
  EXPECT_EQ(fila("ALUMNOS", "100").value("OPCION").toString(), "B");
}

TEST_F(DatosAlumnoTest, NeedsGrantsNationalityAndEnrolmentDateFollowTheirBoxes) {
  row("BECAS", {{"TIPO", "G"}, {"DESCRIPCIO", "General"}});
  auto f = abrir();
  editar(*f, "100");
  auto campo = [&](const char* c) { return f->wwAlumnosTable->field(QLatin1String(c)); };
  EXPECT_TRUE(f->DiscapacidadCombo->isHidden());
  pon(*f, "ACNEE", true);  // special needs: the disability list shows, and the lag is ticked
  EXPECT_FALSE(f->DiscapacidadCombo->isHidden());
  EXPECT_TRUE(campo("DESFASE")->asBoolean());
  EXPECT_FALSE(f->ControlesDesfase[0]->isHidden());

  pon(*f, "BECA", true);
  EXPECT_FALSE(f->ControlesBeca[1]->isHidden());
  pon(*f, "BECA1", "G");
  pon(*f, "BECA2", "G");
  pon(*f, "BECA", false);  // unticked: only the first kind is emptied, all are hidden
  EXPECT_TRUE(campo("BECA1")->isNull());
  EXPECT_EQ(campo("BECA2")->asString().trimmed(), "G");
  EXPECT_TRUE(f->ControlesBeca[1]->isHidden());

  pon(*f, "NACION", "PORTUGAL");
  EXPECT_EQ(campo("CODIGOPAIS")->asString().trimmed(), "103");
  pon(*f, "NACION", "ATLÁNTIDA");  // not in the table: the code stays
  EXPECT_EQ(campo("CODIGOPAIS")->asString().trimmed(), "103");

  EXPECT_TRUE(campo("F_MATRICUL")->isNull());
  pon(*f, "ANO", 2024);
  EXPECT_TRUE(campo("F_MATRICUL")->isNull());
  pon(*f, "ANO", 2025);  // enrolled in the current year: today
  EXPECT_EQ(campo("F_MATRICUL")->asDate(), QDate::currentDate());
}

TEST_F(DatosAlumnoTest, NameSearchLandsOnTheNearestPupilAndHandsHimOver) {
  alumno("102", "LÓPEZ", "ARIAS", "EVA");
  auto f = abrir();
  f->Navegador().MostrarDialogo = [](QDialog& d) {
    auto& busca = dynamic_cast<TBuscaNomAlumnoForm&>(d);
    busca.Apellido1Edit->setText("M");  // nobody: the next surname in order is PÉREZ
    busca.OKBtn->click();
    return int(QDialog::Accepted);
  };
  f->findChild<QToolButton*>("BotonBuscarPorNombre")->click();
  EXPECT_EQ(f->wwAlumnosTable->field("EXPED")->asString().trimmed(), "100");
  EXPECT_EQ(f->wwAlumnosTable->tagName(), "TNCGAAN");
  EXPECT_EQ(p.ExpedActual, "100");
  EXPECT_EQ(p.Apellido1Buscado, "PÉREZ");
  EXPECT_EQ(p.NombreBuscado, "ANA");
}

TEST_F(DatosAlumnoTest, EveryTabInOrder) {
  auto f = abrir();
  QStringList tabs;
  for (int i = 0; i < f->Paginas->count(); ++i) {
    tabs << f->Paginas->tabText(i);
    f->Paginas->setCurrentIndex(i);
    uitest::saveScreenshot(f.get(), QStringLiteral("TDatosAlumnoForm-%1").arg(i + 1));
  }
  EXPECT_EQ(tabs, (QStringList{"Filiación", "Padres/Tutores", "Matrícula", "Necesidades Educ.",
                               "Otros datos", "Títulos y Libros", "Actividades"}));
  EXPECT_EQ(f->windowTitle(), "Datos del Alumno/a");
}

// The photograph: a picture put while the pupil is being edited saves the pupil first and goes
// into his own row of FOTOS; taking it away (once agreed) blanks the picture and keeps the row;
// no file chosen changes nothing.
TEST_F(DatosAlumnoTest, APhotoGoesIntoThePupilsRowAndIsTakenAwayKeepingIt) {
  QTemporaryDir dir;
  const QString bmp = dir.filePath("foto.bmp");
  QFile fichero(bmp);
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.write(uitest::encodedPicture(Qt::green, "BMP", {60, 80}));
  fichero.close();
  auto f = abrir();
  f->PonerFotoClick();  // nothing chosen
  EXPECT_TRUE(rows("FOTOS", FolderKind::Photos).isEmpty());
  editar(*f, "101");
  pon(*f, "NOMBRE", "LUISA");
  servicios.ficheros << bmp;
  f->PonerFotoClick();
  EXPECT_EQ(servicios.filtros.last(), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(fila("ALUMNOS", "101").value("NOMBRE"), "LUISA");
  EXPECT_EQ(filasDe("FOTOS", "101", FolderKind::Photos), 1);
  EXPECT_EQ(filasDe("FOTOS", "100", FolderKind::Photos), 0);
  EXPECT_TRUE(f->FotosDBImage->hasPicture());
  sink->answers << tav::ui::Button::Yes;
  f->QuitarFotoClick();
  EXPECT_EQ(sink->messages.last().text, "¿Está seguro que desea quitar la Foto del alumno?");
  EXPECT_EQ(sink->messages.last().defaultButton, tav::ui::Button::No);
  EXPECT_FALSE(f->FotosDBImage->hasPicture());
  EXPECT_EQ(filasDe("FOTOS", "101", FolderKind::Photos), 1);
  EXPECT_TRUE(fila("FOTOS", "101", FolderKind::Photos).value("FOTO").toByteArray().isEmpty());
}

// A per-pupil form that only shows the pupil and his photograph.
class SoloPanel : public FormularioPorAlumno {
 public:
  explicit SoloPanel(tav::common::ContextoPrincipal& p)
      : FormularioPorAlumno(p, nullptr, QStringLiteral("AAN")) {
    CrearPanelAlumno({});
  }
  void FormActivate() override {}
  void BotonBuscarClick() override {}
  void BotonBusquedaSecuencialClick() override {}
  void BotonBuscarPorNombreClick() override {}
  using FormularioPorAlumno::AjustarFoto;
};

// The photographs folder replaced by a link to a folder outside the installation that holds a
// FOTOS table: the pupil record opens without the photographs, its photo buttons disabled, and
// putting a photograph says which folder is in the way, so none is written there; the forms that
// only show the photograph open without it.
TEST_F(DatosAlumnoTest, NoPhotoIsSavedThroughALinkAtThePhotographsFolder) {
  QTemporaryDir dir, fuera;
  const QString bmp = dir.filePath("foto.bmp");
  QFile fichero(bmp);
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.write(uitest::encodedPicture(Qt::green, "BMP", {60, 80}));
  fichero.close();
  QMap<QString, QByteArray> antes;
  for (const QString& f : QDir(p.PathFotos).entryList(QDir::Files)) {
    ASSERT_TRUE(QFile::copy(QDir(p.PathFotos).filePath(f), fuera.filePath(f)));
    QFile copia(fuera.filePath(f));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    antes[f] = copia.readAll();
  }
  ASSERT_TRUE(antes.contains("FOTOS.DBF"));
  ASSERT_TRUE(QDir(p.PathFotos).removeRecursively());
  ASSERT_TRUE(QFile::link(fuera.path(), p.PathFotos));

  QString dicho;
  {
    auto f = abrir();
    EXPECT_EQ(f->wwFotosTable, nullptr);
    EXPECT_FALSE(f->BotonPonFoto->isEnabled());
    EXPECT_FALSE(f->BotonQuitaFoto->isEnabled());
    editar(*f, "101");
    servicios.ficheros << bmp;
    try {
      f->PonerFotoClick();
    } catch (const tav::core::NotAPlainFolderError& e) {
      dicho = e.message();
    }
  }
  EXPECT_TRUE(dicho.contains("No se usa la carpeta C:\\TAVDATOS\\C2025\\Fotos:") &&
              dicho.contains("no se pueden usar las fotos"))
      << dicho.toStdString();
  QMap<QString, QByteArray> despues;
  for (const QString& f : QDir(fuera.path()).entryList(QDir::Files)) {
    QFile copia(fuera.filePath(f));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    despues[f] = copia.readAll();
  }
  EXPECT_EQ(despues, antes);

  SoloPanel panel(p);
  EXPECT_EQ(panel.wwFotosTable, nullptr);
  panel.AjustarFoto();
  EXPECT_FALSE(panel.PanelFoto->isVisibleTo(&panel));
}

}  // namespace
