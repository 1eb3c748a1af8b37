/*
 * Dialog that finds a pupil and prints one of six certificates. The search copies the pupil's data
 * to the temporary table TempCer0 and gathers the marks of every school year into another, noting
 * the levels studied and the ordinary-session key of each year. The print button then picks the
 * marks that its model needs, writes them to temporary tables and launches a template that reads
 * them. A search therefore has to come before printing, and changing the year asks for a new one.
 */
#include "pupils/expediente/TCertificadosForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Files.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/FilterDialog.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using common::Clipper::AllTrim;
using data::TableDataset;

namespace {

using tav::core::u;

// The position is the button's id in the group and its index in Certif; the null at 0 stands for
// no model.
const char* const kTitulos[] = {nullptr,
                                "Exención Seguro Escolar",
                                "Abono Seguro Escolar",
                                "Matrícula",
                                "Matrícula y asistencia a clase",
                                "Calificaciones",
                                "Académico Oficial"};

const QString kImposible = u("IMPOSIBLE ELABORAR EL CERTIFICADO\r\n");

// "ANA de la PEÑA RUIZ": the name a certificate gives the pupil, at most 40 characters.
QString NombreCertificado(const TableDataset& t) {
  // The particle is cut to 6 characters and brings its own space, so a pupil without one gets no
  // double space. The limit of 40 applies to the whole, so in a long name it is the second surname
  // that loses its end.
  const QString tto = AllTrim(data::text(t, "TTO"));
  return (data::text(t, "NOMBRE") + u(" ") + (tto.isEmpty() ? QString() : tto.left(6) + u(" ")) +
          data::text(t, "APELLIDO1") + u(" ") + data::text(t, "APELLIDO2"))
      .left(40);
}

// The description of a level in NIVELES of a folder; empty when missing.
QString DescripcionNivel(const QString& carpeta, const QString& nivel) {
  std::unique_ptr<TableDataset> niveles(TableDataset::openOn(
      nullptr, nullptr, carpeta, u("NIVELES"), u("NIVELES"), {.readOnly = true}));
  return niveles->findKey(nivel) ? data::text(*niveles, "DESCRIPCIO") : QString();
}

}  // namespace

TCertificadosForm::TCertificadosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(u("CertificadosForm"));
  setWindowTitle(u("Certificados"));
  // The search dialog is run through this member, so it can be replaced by something that answers
  // without showing a window.
  MostrarDialogo = [](QDialog& d) { return d.exec(); };

  ajustes_ = AjustesCertificados::DeDocIni(Principal.PathDatos);
  // If the list of years cannot be read the form still opens, with an empty year box, and the
  // pupils come from the program's data folder.
  try {
    anos_ = common::AnosDelCentro(Principal);
  } catch (const std::exception& e) {
    avisos_ << QString::fromUtf8(e.what());
  }

  auto* raiz = new QVBoxLayout(this);
  auto* cabecera = new QHBoxLayout;
  cabecera->addWidget(new QLabel(u("Año académico:"), this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(u("ComboBox1"));
  for (const common::AnoEscolar& a : anos_) ComboBox1->addItem(QString::number(a.Ano));
  // When the current year is not in the list findText gives -1, which leaves the box with nothing
  // selected and CarpetaElegida empty.
  ComboBox1->setCurrentIndex(ComboBox1->findText(QString::number(Principal.Ano)));
  cabecera->addWidget(ComboBox1);
  BotonBuscarAlumno = new QPushButton(u(" &Buscar"), this);
  BotonBuscarAlumno->setObjectName(u("BotonBuscarAlumno"));
  cabecera->addWidget(BotonBuscarAlumno);
  cabecera->addStretch();
  raiz->addLayout(cabecera);

  auto* alumno = new QGroupBox(u("Alumno/a"), this);
  auto* datos = new QVBoxLayout(alumno);
  NombreLabel = new QLabel(alumno);
  NombreLabel->setObjectName(u("NombreLabel"));
  CursoLabel = new QLabel(alumno);
  CursoLabel->setObjectName(u("CursoLabel"));
  ExpedLabel = new QLabel(alumno);
  ExpedLabel->setObjectName(u("ExpedLabel"));
  for (QLabel* l : {NombreLabel, CursoLabel, ExpedLabel}) datos->addWidget(l);
  raiz->addWidget(alumno);

  auto* modelos = new QGroupBox(u("Modelo de Certificado"), this);
  auto* rejilla = new QGridLayout(modelos);
  Certificados = new QButtonGroup(this);
  // Fills the grid by rows of two: model 4 goes to row 1, column 1. The six take rows 0 to 2, and
  // the level box goes in row 3.
  for (int i = 1; i <= 6; ++i) {
    Certif[i] = new QRadioButton(u(kTitulos[i]), modelos);
    Certif[i]->setObjectName(QStringLiteral("Certif%1").arg(i));
    Certificados->addButton(Certif[i], i);
    rejilla->addWidget(Certif[i], (i - 1) / 2, (i - 1) % 2);
  }
  NivelLabel = new QLabel(u("Nivel"), modelos);
  NivelesComboBox = new QComboBox(modelos);
  NivelesComboBox->setObjectName(u("NivelesComboBox"));
  rejilla->addWidget(NivelLabel, 3, 0, Qt::AlignRight);
  rejilla->addWidget(NivelesComboBox, 3, 1);
  raiz->addWidget(modelos);

  auto* botones = new QHBoxLayout;
  BitBtn3 = new QPushButton(u("    &Certificado"), this);
  BitBtn3->setObjectName(u("BitBtn3"));
  BitBtn1 = new QPushButton(u("&Cerrar"), this);
  BitBtn1->setObjectName(u("BitBtn1"));
  botones->addStretch();
  botones->addWidget(BitBtn3);
  botones->addWidget(BitBtn1);
  raiz->addLayout(botones);

  ui::connectGuarded(BotonBuscarAlumno, &QPushButton::clicked, this,
                     [this] { BotonBuscarAlumnoClick(); });
  // The signal activated comes from the user's choice and not from setCurrentIndex, so filling the
  // box above does not reopen the pupils table.
  ui::connectGuarded(ComboBox1, &QComboBox::activated, this,
                     [this](int i) { ComboBox1Change(i); });
  // Likewise idClicked is not sent by setChecked, so CertifClick can tick a button without calling
  // itself again.
  ui::connectGuarded(Certificados, &QButtonGroup::idClicked, this,
                     [this](int i) { CertifClick(i); });
  ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  // The pupils table has to be open before the form is used, since the search works directly on
  // it. The two calls that follow leave the labels empty and the level box hidden, as 0 is no
  // model.
  AbreAlumnos(CarpetaElegida().isEmpty() ? Principal.PathDatos : CarpetaElegida());
  OcultaAlumno();
  CertifClick(0);
}

TCertificadosForm::~TCertificadosForm() = default;

// The box was filled from anos_ in the same order, so its index serves for both; the list must not
// be reordered afterwards. With nothing selected the result is empty and callers choose another
// folder.
QString TCertificadosForm::CarpetaElegida() const {
  const int i = ComboBox1->currentIndex();
  return i >= 0 && i < anos_.size() ? anos_[i].Carpeta : QString();
}

void TCertificadosForm::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // The event arrives both when the window gains and when it loses activation; the second test
  // keeps the first case.
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    ui::guarded(this, [this] { FormActivate(); });
}

void TCertificadosForm::FormActivate() {
  // With a current pupil in the program the data are loaded without asking. Without one nothing is
  // done here, otherwise the search dialog would open by itself.
  if (!AllTrim(Principal.ExpedActual).isEmpty()) BotonBuscarAlumnoClick();
}

void TCertificadosForm::AbreAlumnos(const QString& carpeta) {
  // The new table is opened before reset destroys the old one, so if opening throws the previous
  // table stays in use. It is ordered by EXPED, which is why every findKey on it takes a file
  // number. Pointers to the earlier table are no longer valid after this.
  wwAlumnosTable.reset(TableDataset::openOn(nullptr, nullptr, carpeta, u("ALUMNOS"), u("EXPED"),
                                            {.readOnly = true}));
}

void TCertificadosForm::OcultaAlumno() {
  for (QLabel* l : {NombreLabel, CursoLabel, ExpedLabel}) {
    l->clear();
    l->hide();
  }
  // MatriculaAsistencia is not in this list, nor in the one that enables the buttons after a
  // search; ImprimirMatricula makes its own check of the pupil.
  for (int i : {Matricula, Calificaciones, Academico, ExencionSE, AbonoSE})
    Certif[i]->setEnabled(false);
}

void TCertificadosForm::ComboBox1Change(int indice) {
  // Guards the access to anos_, as a combo box uses -1 for no selection.
  if (indice < 0 || indice >= anos_.size()) return;
  AbreAlumnos(anos_[indice].Carpeta);
  for (QLabel* l : {NombreLabel, CursoLabel, ExpedLabel}) l->clear();
  // With no file number the enrolment certificates refuse to print until a pupil is searched for
  // in the new year.
  exped_.clear();
}

void TCertificadosForm::CertifClick(int tipo) {
  // Lets code choose a model by calling this method: the button is ticked as if it had been
  // clicked.
  if (tipo >= 1 && tipo <= 6 && !Certif[tipo]->isChecked()) Certif[tipo]->setChecked(true);
  const bool academico = tipo == Academico;
  NivelesComboBox->setVisible(academico);
  NivelLabel->setVisible(academico);
}

void TCertificadosForm::BotonBuscarAlumnoClick() {
  // RecogerNotas adds to this list, so the previous pupil's levels must go first. If the search
  // fails, the empty list also disables the academic certificate at the end.
  niveles_.clear();
  const QString actual = AllTrim(Principal.ExpedActual);
  bool aceptado = false;
  // The program's current pupil is looked up directly by file number; the dialog appears only when
  // there is none.
  if (!actual.isEmpty()) {
    aceptado = wwAlumnosTable->findKey(actual);
    if (!aceptado) ui::showMessage(this, u("No se encuentra el alumno buscado"));
  } else {
    ui::FilterDialog dialogo(wwAlumnosTable.get(), this);
    dialogo.setWindowTitle(u("Buscar"));
    dialogo.setFields({u("APELLIDO1"), u("APELLIDO2"), u("NOMBRE"), u("DNI"), u("EXPED")});
    dialogo.setMatchStart(true);
    aceptado = MostrarDialogo(dialogo) == QDialog::Accepted;
    if (aceptado) dialogo.apply();
  }
  if (!aceptado) {
    OcultaAlumno();
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the pointer when the block is left, also if an exception crosses it.
    struct Cursor {
      ~Cursor() { QApplication::restoreOverrideCursor(); }
    } restaura;
    // The data are copied while the table still stands on the row that was found; removing the
    // filter and opening other folders come later.
    const QString exped = data::text(*wwAlumnosTable, "EXPED");
    nombre_ = NombreCertificado(*wwAlumnosTable);
    // Level and course joined, at most 8 characters; ImprimirCalificaciones uses it to select the
    // marks.
    nivelCurso_ =
        (data::text(*wwAlumnosTable, "NIVEL") + data::text(*wwAlumnosTable, "CURSO")).left(8);
    const QString curso = u("Nivel: ") + data::text(*wwAlumnosTable, "NIVEL") + u("     ") +
                          u("Curso: ") + data::text(*wwAlumnosTable, "CURSO") + u("-") +
                          data::text(*wwAlumnosTable, "GRUPO");
    // Kept apart because AbreAlumnos will replace the table this name comes from; it is the folder
    // to return to when no year is selected.
    const QString carpeta = wwAlumnosTable->databaseName();
    QString descripcion = DescripcionNivel(carpeta, data::text(*wwAlumnosTable, "NIVEL"));
    // A level without a description appears on the certificate by its code.
    if (descripcion.isEmpty()) descripcion = data::text(*wwAlumnosTable, "NIVEL");
    wwAlumnosTable->clearFilter();
    // The filter is gone, so the pupil is located again by number. An empty number means that the
    // search left no pupil to take.
    if (exped.isEmpty() || !wwAlumnosTable->findKey(exped)) {
      OcultaAlumno();
      ui::showMessage(this, u("Alumno No encontrado"));
    } else {
      exped_ = exped;
      NombreLabel->setText(nombre_);
      CursoLabel->setText(curso);
      ExpedLabel->setText(u("Nº Expediente: ") + exped_);
      for (QLabel* l : {NombreLabel, CursoLabel, ExpedLabel}) l->show();

      // The table is created anew for each pupil, so it holds one record, the one
      // ImprimirAcademico later reads as number 1.
      CrearTablaDatosPersonales(Principal.Bases, Principal.PathTerminal);
      auto t = dbf::Table::open(Principal.Bases.tablePath(Principal.PathTerminal, u("TempCer0")),
                                {dbf::OpenMode::Exclusive});
      dbf::Record r = t->blank();
      // These fields have the same name in ALUMNOS and TempCer0 and are copied as they are; the
      // name and the level's description are composed above and set apart.
      for (const char* campo : {"DNI", "EXPED", "DIRECCION", "CP", "LOCALIDAD", "SEXO", "NIVEL",
                                "CURSO", "GRUPO", "ANO", "FENAC", "BAJA", "OFLIB", "TURNO",
                                "TIPOVIA", "PROVINCIA"})
        r.setValue(u(campo), wwAlumnosTable->field(u(campo))->value());
      r.setValue(u("NOMBRE"), nombre_);
      r.setValue(u("DESCNIVEL"), descripcion);
      t->append(r);
      // Releases the exclusive opening now, since the reports and ImprimirAcademico need the table
      // later.
      t.reset();
      RecogerNotas();

      // Reopens the table on the selected year and stands on the pupil again, because the level
      // that decides the buttons is read from this row.
      AbreAlumnos(CarpetaElegida().isEmpty() ? carpeta : CarpetaElegida());
      wwAlumnosTable->findKey(exped_);
      for (int i : {Matricula, Calificaciones, Academico}) Certif[i]->setEnabled(true);
      const QString nivel = AllTrim(data::text(*wwAlumnosTable, "NIVEL"));
      // School insurance depends on the level: Primaria allows the exemption only, ESO both
      // certificates, and any other level the payment only.
      Certif[ExencionSE]->setEnabled(nivel == ajustes_.Primaria || nivel == ajustes_.ESO);
      Certif[AbonoSE]->setEnabled(nivel != ajustes_.Primaria);
    }
  }
  NivelesComboBox->clear();
  // Runs after the buttons were enabled, and so has the last word: without marks in any year there
  // is no academic certificate, even if the pupil was found.
  if (niveles_.isEmpty()) {
    NivelesComboBox->hide();
    NivelLabel->hide();
    Certif[Academico]->setEnabled(false);
  } else {
    for (const auto& [nivel, descripcion] : niveles_) NivelesComboBox->addItem(nivel);
    NivelesComboBox->setCurrentIndex(0);
  }
}

void TCertificadosForm::RecogerNotas() {
  avisos_.clear();
  ordinarias_.clear();
  // Emptied before the loop, as each year adds its own marks to the same table.
  CrearTablaNotas(Principal.Bases, Principal.PathTerminal);
  for (const common::AnoEscolar& a : anos_) {
    NotasAno n;
    try {
      n = LeerNotasAno(a.Carpeta, a.Ano, exped_);
    } catch (const std::exception& e) {
      // One unreadable year leaves the others whole; the note says which one is missing.
      avisos_ << QStringLiteral("%1-%2: %3")
                     .arg(a.Ano)
                     .arg((a.Ano + 1) % 100, 2, 10, QLatin1Char('0'))
                     .arg(QString::fromUtf8(e.what()));
      continue;
    }
    // A year in which the pupil does not appear is normal and leaves no notice.
    if (!n.Encontrado) continue;
    // The key is the year as text, the same form the year box shows, because
    // ImprimirCalificaciones looks it up with the box's text.
    ordinarias_.insert(QString::number(a.Ano), n.Ordinaria.Clave);
    const bool visto = std::any_of(niveles_.begin(), niveles_.end(),
                                   [&](const auto& x) { return x.first == n.Nivel; });
    // A level repeated over several years is listed once, with the description from the first year
    // read.
    if (!visto) niveles_.append({n.Nivel, n.DescripcionNivel});
    avisos_ << n.Avisos;
    EscribirNotas(Principal.Bases, Principal.PathTerminal, NotasParaCertificado(n, ajustes_));
  }
  // The notices of all the years go in a single message, after the loop, so that they do not
  // interrupt it.
  if (!avisos_.isEmpty())
    ui::warning(this, u("Avisos al reunir las notas del alumno:\n") + avisos_.join(QLatin1Char('\n')));
}

bool TCertificadosForm::FicherosPresentes(const QStringList& tablas) const {
  // Each table needs its data file and its index; one missing file is enough to refuse. Upper and
  // lower case are not told apart in the names.
  for (const QString& t : tablas)
    for (const char* ext : {".DBF", ".MDX"})
      if (core::findFileNoCase(QDir(Principal.PathTerminal).filePath(t + u(ext))).isEmpty())
        return false;
  return true;
}

void TCertificadosForm::Imprimir(const QString& plantilla, const QStringList& tablas) {
  if (!FicherosPresentes(tablas)) {
    ui::showMessage(this, kImposible + u("Falta alguno de los ficheros"));
    return;
  }
  Principal.Servicios().LanzarInforme(plantilla);
}

void TCertificadosForm::BitBtn3Click() {
  // With no button ticked checkedId gives -1, which falls to the default case and asks for a
  // model.
  switch (Certificados->checkedId()) {
    case ExencionSE:
      return ImprimirMatricula(u("Exenc_SE.TCE"));
    case AbonoSE:
      return ImprimirMatricula(u("Abono_SE.TCE"));
    case Matricula:
      return ImprimirMatricula(u("Certif_0.TCE"));
    case MatriculaAsistencia:
      return ImprimirMatricula(u("Matr_Asi.TCE"));
    case Calificaciones:
      return ImprimirCalificaciones();
    case Academico:
      return ImprimirAcademico();
    default:
      ui::showMessage(this, u("Seleccione un modelo de Certificado"));
  }
}

void TCertificadosForm::ImprimirMatricula(const QString& plantilla) {
  // The lookup is made in the table of the selected year, so a pupil known from another year but
  // absent from this one is refused as not enrolled.
  if (exped_.isEmpty() || !wwAlumnosTable->findKey(exped_)) {
    ui::showMessage(this, kImposible + nombre_ + u("\r\nno está matrículado en la actualidad"));
    return;
  }
  if (!FicherosPresentes({u("TempCer0")})) {
    ui::showMessage(this, u("Falta alguno de los ficheros"));
    return;
  }
  Principal.Servicios().LanzarInforme(plantilla);
}

void TCertificadosForm::ImprimirCalificaciones() {
  const QString anno = ComboBox1->currentText();
  // The marks are read back from the temporary table, not from the school years, and cut down to
  // one year. A year without an entry in ordinarias_ passes an empty value.
  const Certificado c =
      SeleccionarInformacionAnno(LeerNotas(Principal.Bases, Principal.PathTerminal), anno,
                                 nivelCurso_, ordinarias_.value(anno), ajustes_);
  // Has to precede Imprimir, which launches the report on what the temporary tables hold at that
  // moment.
  EscribirCertificado(Principal.Bases, Principal.PathTerminal, c);
  Imprimir(u("Certif_1.TCE"), {u("TempCer0"), u("TempCerR"), u("TempCerF")});
}

void TCertificadosForm::ImprimirAcademico() {
  const QString nivel = AllTrim(NivelesComboBox->currentText());
  {
    // The inner block closes the exclusive opening before the report is launched. The level is
    // chosen after the search, so its two fields are completed here, on the pupil's record.
    auto t = dbf::Table::open(Principal.Bases.tablePath(Principal.PathTerminal, u("TempCer0")),
                              {dbf::OpenMode::Exclusive});
    if (t->recordCount() > 0) {
      dbf::Record r = t->read(1);
      r.setValue(u("NIVELACAD"), NivelAcademico(nivel, ajustes_));
      // If the chosen level is not in the list, NIVELDETA keeps the value it had.
      for (const auto& [n, descripcion] : niveles_)
        if (n == nivel) r.setValue(u("NIVELDETA"), descripcion);
      t->update(r);
    }
  }
  // Unlike the marks of one year, this selection spans the whole level, so it receives the
  // ordinary-session keys of every year.
  const Certificado c = SeleccionarInformacion(LeerNotas(Principal.Bases, Principal.PathTerminal),
                                               nivel, ordinarias_, ajustes_);
  EscribirCertificado(Principal.Bases, Principal.PathTerminal, c);
  const QString plantilla = PlantillaAcademico(nivel, ajustes_);
  // A level for which there is no template launches nothing, although the temporary tables have
  // been written by then.
  if (!plantilla.isEmpty()) Imprimir(plantilla, {u("TempCer0"), u("TempCerR"), u("TempCerF")});
}

}  // namespace tav::pupils
