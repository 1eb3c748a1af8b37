/*
 * Shows the INFORMES rows of one kind in a grid and hands the selected model's file to the
 * AbrirInforme callback, which does the previewing, printing and drawing. Editing and creating
 * return a list of steps, and SeguirDisenador replays them to bring the table into line with the
 * files written. The dataset's current row is shared state: searches and activations move it, so
 * the handlers keep record numbers and go back to them. Checks that must see every kind of row use
 * a second, unfiltered dataset. TipoInforme must be set before activation, because captions,
 * filter and new file names come from it.
 */
#include "designer/TListaInformesForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QVBoxLayout>
#include <memory>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "core/Paths.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::designer {

using tav::data::Condition;
using tav::data::TableDataset;

namespace {

const QString kTitulo = QStringLiteral("TITULO");
const QString kArchivo = QStringLiteral("ARCHIVO");
const QString kTipo = QStringLiteral("TIPO");

// What changes with the kind: the window's and the buttons' captions, and the description a new
// model starts with.
struct Rotulos {
  QString ventana, nuevo, borrar, descripcionNueva;
};

Rotulos RotulosDe(const QString& tipo) {
  if (tipo == QLatin1String("TBN"))
    return {QStringLiteral("Boletines de Notas"), QStringLiteral("Nuevo Boletín"),
            QStringLiteral("Borrar Boletín"), QStringLiteral("Nuevo boletín")};
  if (tipo == QLatin1String("TEA"))
    return {QStringLiteral("Etiquetas de Alumnos"), QStringLiteral("Nueva Etiqueta"),
            QStringLiteral("Borrar Etiqueta"), QStringLiteral("Nueva etiqueta de alumnos")};
  // No starting description here: a row appended for this kind takes the name given in the
  // designer, or an empty TITULO when there is none.
  if (tipo == QLatin1String("TLA"))
    return {QStringLiteral("Informes de Alumnos"), QStringLiteral("Nuevo Informe"),
            QStringLiteral("Borrar Informe"), QString()};
  if (tipo == QLatin1String("TEP"))
    return {QStringLiteral("Etiquetas de Profesores"), QStringLiteral("Nueva Etiqueta"),
            QStringLiteral("Borrar Etiqueta"), QStringLiteral("Nueva etiqueta de profesores")};
  // The free teacher reports, and any other kind, keep the captions as designed.
  return {QStringLiteral("Informes"), QStringLiteral("&Nuevo Informe"),
          QStringLiteral("&Borrar Informe"), QString()};
}

// Random draws tried before the scan in order. With 9000 of the 10000 numbers taken, all fifty
// fail about once in 200 times (0.9 to the 50th is roughly 0.005).
constexpr int kSorteos = 50;
// Numbers run from 0 to 9999, so with a three-letter kind the longest generated name, such as
// INF9999.TBN, has 11 characters.
constexpr int kNumeros = 10000;

}  // namespace

// Principal is kept as a reference and its Bases are used again on each check of the list, so it
// must outlive the form.
TListaInformesForm::TListaInformesForm(common::ContextoPrincipal& principal, Abridor abrirInforme,
                                       QWidget* parent)
    : QDialog(parent),
      Principal(principal),
      AbrirInforme(std::move(abrirInforme)),
      Carpeta(principal.PathPrograma) {
  setObjectName(QStringLiteral("ListaInformesForm"));
  setWindowTitle(QStringLiteral("Informes"));
  // Names are appended straight to Carpeta, so it needs its separator. An empty folder stays
  // empty: a lone "/" would point at the root.
  if (!Carpeta.isEmpty() && !Carpeta.endsWith(QLatin1Char('/'))) Carpeta += QLatin1Char('/');

  Informes = TableDataset::openOn(&Principal.Bases, this, QStringLiteral("TavDatos"),
                                  QStringLiteral("INFORMES"), kArchivo);
  Informes->setObjectName(QStringLiteral("Informes"));

  LabelCarpeta = new QLabel(
      QStringLiteral("Todos los Informes  deben ser almacenados en la carpeta de la aplicación"),
      this);
  wwDBGrid1 = new tav::ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(Informes);
  wwDBGrid1->setColumns({{.field = kTitulo, .title = QStringLiteral("Descripción"), .width = 60}});
  wwDBGrid1->setWordWrap(true);

  auto boton = [this](const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, Enter goes to the dialog's default button, ImprimitBtn, even when
    // another of these buttons has the focus.
    b->setAutoDefault(false);
    return b;
  };
  PrevlBtn = boton(QStringLiteral("Vista &Previa"), "PrevlBtn");
  ImprimitBtn = boton(QStringLiteral("&Imprimir"), "ImprimitBtn");
  EditBtn = boton(QStringLiteral("&Editar"), "EditBtn");
  NuevoBtn = boton(QStringLiteral("&Nuevo Informe"), "NuevoBtn");
  BorrarBtn = boton(QStringLiteral("&Borrar Informe"), "BorrarBtn");
  SalirBtn = boton(QStringLiteral("&Salir"), "SalirBtn");
  ImprimitBtn->setDefault(true);
  // The same three buttons that FormActivate shows only to users who may write.
  for (QPushButton* b : {EditBtn, NuevoBtn, BorrarBtn}) tav::ui::setWritesData(b);

  tav::ui::connectGuarded(PrevlBtn, &QPushButton::clicked, this,
                          &TListaInformesForm::VistaPreviaClick);
  tav::ui::connectGuarded(ImprimitBtn, &QPushButton::clicked, this,
                          &TListaInformesForm::ImprimirClick);
  tav::ui::connectGuarded(EditBtn, &QPushButton::clicked, this, &TListaInformesForm::EditarClick);
  tav::ui::connectGuarded(NuevoBtn, &QPushButton::clicked, this, &TListaInformesForm::NuevoClick);
  tav::ui::connectGuarded(BorrarBtn, &QPushButton::clicked, this, &TListaInformesForm::BorrarClick);
  connect(SalirBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* botones = new QVBoxLayout;
  for (QPushButton* b : {PrevlBtn, ImprimitBtn, EditBtn, NuevoBtn, BorrarBtn})
    botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(SalirBtn);
  auto* centro = new QHBoxLayout;
  centro->addWidget(wwDBGrid1, 1);
  centro->addLayout(botones);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelCarpeta);
  layout->addLayout(centro, 1);
  // Room for the 60 characters of the description column, plus 200 pixels for the buttons and
  // margins.
  resize(wwDBGrid1->charsToPixels(60) + 200, 360);

  // The filter waits for activation because TipoInforme is still empty while the constructor runs.
  tav::ui::onActivate(this, [this] { FormActivate(); });
}

// Either source is enough to make the form read-only. A Tag never set reads as 0. The writing
// handlers ask again themselves, so they refuse even when called without going through their
// buttons.
bool TListaInformesForm::SoloConsulta() const {
  return property("Tag").toInt() == common::AccesoLectura || tav::ui::isReadOnlyForm(this);
}

void TListaInformesForm::FormActivate() {
  const Rotulos r = RotulosDe(TipoInforme);
  setWindowTitle(r.ventana);
  NuevoBtn->setText(r.nuevo);
  BorrarBtn->setText(r.borrar);
  // The models are shared by the whole school: a user who may only consult them runs them.
  tav::ui::showControls({EditBtn, NuevoBtn, BorrarBtn}, !SoloConsulta());
  AplicarFiltro();
}

// Drops the condition of an earlier activation before setting the current one, as TipoInforme may
// have changed in between.
void TListaInformesForm::AplicarFiltro() {
  Informes->clearFilter();
  Informes->setFilter(Condition::equal(kTipo, TipoInforme));
  Informes->first();
}

int TListaInformesForm::NumeroDeTipo(const QString& tipo) {
  if (tipo == QLatin1String("TBN")) return kBoletin;
  if (tipo == QLatin1String("TEA")) return kEtiquetaAlumnos;
  if (tipo == QLatin1String("TEP")) return kEtiquetaProfesores;
  return kInformeLibre;
}

// Cuts after the last separator of any of the three sorts. In "C:\INF\A.TBN" the highest position
// is 6, so the result starts at 7: "A.TBN". With no separator all three searches give -1 and the
// whole name is returned; a name ending in a separator gives an empty one.
QString TListaInformesForm::NombreFichero(const QString& archivo) {
  const QString nombre = archivo.trimmed();
  const qsizetype corte =
      std::max({nombre.lastIndexOf(QLatin1Char('\\')), nombre.lastIndexOf(QLatin1Char('/')),
                nombre.lastIndexOf(QLatin1Char(':'))});
  return nombre.mid(corte + 1);
}

// Falls back to the plain joined path when no file matches, so a path returned from here does not
// prove that the file exists.
QString TListaInformesForm::EnCarpeta(const QString& nombre) const {
  const QString ruta = Carpeta + nombre;
  const QString hallada = tav::core::findFileNoCase(ruta);
  return hallada.isEmpty() ? ruta : hallada;
}

QString TListaInformesForm::RutaModelo() const {
  if (!Informes->isActive() || Informes->isEmpty()) return {};
  const QString nombre = NombreFichero(Informes->field(kArchivo)->asString());
  // "." and ".." would join to the program folder itself or its parent, neither of them a model
  // file.
  if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..")) return {};
  return EnCarpeta(nombre);
}

// Asked before ARCHIVO is written: a name that does not fit whole could not lead back to its file.
bool TListaInformesForm::CabeEnArchivo(const QString& nombre) {
  if (nombre.size() <= Informes->field(kArchivo)->size()) return true;
  tav::ui::warning(this, QStringLiteral("El nombre del modelo %1 es demasiado largo para la lista "
                                        "de informes (%2 caracteres como máximo).")
                             .arg(nombre)
                             .arg(Informes->field(kArchivo)->size()));
  return false;
}

// F1 stops here; other keys, Escape and Enter among them, keep the dialog's usual handling.
void TListaInformesForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    common::MostrarAyuda(this, Principal, ContextoAyuda);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The result of the call is dropped: only editing and creating have their steps followed.
void TListaInformesForm::Ejecutar(const QString& accion) {
  const QString ruta = RutaModelo();
  if (ruta.isEmpty()) return;
  AbrirInforme(ruta, NumeroDeTipo(TipoInforme), accion, this);
}

void TListaInformesForm::VistaPreviaClick() { Ejecutar(QStringLiteral("vista")); }

void TListaInformesForm::ImprimirClick() { Ejecutar(QStringLiteral("imprimir")); }

void TListaInformesForm::EditarClick() {
  if (SoloConsulta()) return;
  const QString ruta = RutaModelo();
  if (ruta.isEmpty()) return;
  // Taken before the designer opens, since an activation of this window on the way back runs
  // AplicarFiltro, which moves to the first row.
  const std::uint32_t fila = Informes->recno();
  const ResultadoInforme r =
      AbrirInforme(ruta, NumeroDeTipo(TipoInforme), QStringLiteral("editar"), this);
  SeguirDisenador(r.Pasos, fila);
}

// Walks the filtered rows from the top and stops at the first match, so a stored "X:\inf7.tbn" is
// found for "INF7.TBN". It moves the current row either way: callers must not count on the earlier
// position.
std::optional<std::uint32_t> TListaInformesForm::FilaDe(const QString& nombre) {
  for (bool hay = Informes->first(); hay; hay = Informes->next())
    if (NombreFichero(Informes->field(kArchivo)->asString())
            .compare(nombre, Qt::CaseInsensitive) == 0)
      return Informes->recno();
  return std::nullopt;
}

// For example, starting on row 5, which lists A.TBN: a save as B.TBN, listed nowhere, re-points
// row 5 to B.TBN; a "Nuevo" then clears fila, and a save as C.TBN appends a row, whose number is
// returned.
std::optional<std::uint32_t> TListaInformesForm::SeguirDisenador(
    const QList<PasoInforme>& pasos, std::optional<std::uint32_t> fila) {
  // A step that is neither Nuevo nor Abierto is taken as a save, tested in order for its folder,
  // an existing row and the name's length. A name that is too long leaves fila as it was.
  for (const PasoInforme& paso : pasos) {
    const QString nombre = NombreFichero(paso.Fichero);
    if (paso.Que == PasoInforme::Nuevo) {
      fila.reset();
    } else if (paso.Que == PasoInforme::Abierto) {
      fila = FilaDe(nombre);
    } else if (QFileInfo(paso.Fichero).absoluteDir() != QDir(Carpeta)) {
      // Written elsewhere: the list reaches the program folder only.
      tav::ui::warning(this, QStringLiteral("El modelo %1 no está en la carpeta de la aplicación: "
                                            "no se recoge en la lista.")
                                 .arg(QDir::toNativeSeparators(paso.Fichero)));
      fila.reset();
    } else if (const auto listada = FilaDe(nombre)) {
      // The file already has its row, so nothing is written and no duplicate appears.
      fila = listada;
    } else if (CabeEnArchivo(nombre)) {
      // FilaDe has just moved the current row, so it must be set again before editing. Only
      // ARCHIVO changes in this case: title and kind stay. If the row cannot be reached, a new one
      // is appended.
      if (fila && Informes->gotoBookmark(*fila)) {
        Informes->edit();
      } else {
        Informes->append();
        // The name the user gave the model in the designer, when it has one.
        Informes->field(kTitulo)->setValue(paso.Nombre.isEmpty()
                                               ? RotulosDe(TipoInforme).descripcionNueva
                                               : paso.Nombre);
        Informes->field(kTipo)->setValue(TipoInforme);
      }
      Informes->field(kArchivo)->setValue(nombre);
      Informes->post();
      // Read after post, so that it is the number of the row as stored.
      fila = Informes->recno();
    }
  }
  // The searches above may have left the dataset on another row.
  if (fila) Informes->gotoBookmark(*fila);
  return fila;
}

QSet<QString> TListaInformesForm::NombresEnLista() const {
  QSet<QString> nombres;
  // A separate dataset has no kind filter and leaves the grid's current row alone. It has no
  // parent, so the unique_ptr is its sole owner.
  std::unique_ptr<TableDataset> todos(
      TableDataset::openOn(&Principal.Bases, nullptr, QStringLiteral("TavDatos"),
                           QStringLiteral("INFORMES"), {}, {.readOnly = true}));
  todos->forEachRow([&] {
    nombres.insert(NombreFichero(todos->field(kArchivo)->asString()).toUpper());
    return true;
  });
  return nombres;
}

// Calls enUso at most 10050 times: fifty draws, which may repeat a number, then one pass over the
// whole range that settles whether any is free.
std::optional<int> TListaInformesForm::NumeroLibre(const std::function<bool(int)>& enUso) {
  auto* azar = QRandomGenerator::global();
  for (int i = 0; i < kSorteos; ++i) {
    const int n = int(azar->bounded(kNumeros));
    if (!enUso(n)) return n;
  }
  for (int n = 0; n < kNumeros; ++n)
    if (!enUso(n)) return n;
  return std::nullopt;
}

void TListaInformesForm::NuevoClick() {
  if (SoloConsulta()) return;
  // Every row counts, of whatever kind, and so does a file already in the folder.
  const QSet<QString> enLista = NombresEnLista();
  // No padding: number 7 of kind TBN gives "INF7.TBN".
  auto nombreDe = [this](int n) { return QStringLiteral("INF%1.%2").arg(n).arg(TipoInforme); };
  // The table's names were read once, in upper case, hence the toUpper; the folder is searched
  // afresh for each number tried.
  const std::optional<int> n = NumeroLibre([&](int numero) {
    const QString nombre = nombreDe(numero);
    return enLista.contains(nombre.toUpper()) ||
           !tav::core::findFileNoCase(Carpeta + nombre).isEmpty();
  });
  if (!n) {
    tav::ui::warning(this, QStringLiteral("No queda ningún número libre para un modelo nuevo."));
    return;
  }

  // The name is not reserved anywhere: the row is built from the files named in the returned
  // steps, not from this path.
  const ResultadoInforme r = AbrirInforme(Carpeta + nombreDe(*n), NumeroDeTipo(TipoInforme),
                                          QStringLiteral("crear"), this);
  // Only a model that was saved, and lies in the program folder, gets a row: the list never
  // points at a file that does not exist.
  const std::optional<std::uint32_t> fila = SeguirDisenador(r.Pasos, std::nullopt);
  if (!fila) return;

  // Back on the model's row, in its description, so that the user types it at once.
  Informes->refresh();
  // Set again because refresh rereads the data and must not decide which row is edited.
  Informes->gotoBookmark(*fila);
  wwDBGrid1->setFocus();
  wwDBGrid1->focusCurrentRow();
}

void TListaInformesForm::BorrarClick() {
  if (SoloConsulta() || !Informes->isActive() || Informes->isEmpty()) return;
  if (tav::ui::messageBox(this, QStringLiteral("¿Seguro que quiere borrar este modelo de informe?"),
                          QStringLiteral("Atención"), tav::ui::Icon::Warning,
                          tav::ui::Button::Ok | tav::ui::Button::Cancel,
                          tav::ui::Button::Cancel) != tav::ui::Button::Ok)
    return;
  // Taken before the row is removed: afterwards RutaModelo would give the file of whichever row
  // became current.
  const QString ruta = RutaModelo();
  // Must come before NombresEnLista is asked, or the deleted row itself would count as still
  // listing the file and the file would stay.
  Informes->remove();
  // The file goes with its row (unless another row still lists it); the row goes even when the
  // file is already gone.
  if (ruta.isEmpty() || NombresEnLista().contains(QFileInfo(ruta).fileName().toUpper())) return;
  // A file already missing is no failure; the warning is for one that exists and cannot be
  // removed.
  if (QFileInfo::exists(ruta) && !QFile::remove(ruta))
    tav::ui::warning(this, QStringLiteral("Se ha borrado el modelo de la lista, pero no su "
                                          "fichero %1.")
                               .arg(QFileInfo(ruta).fileName()));
}

}  // namespace tav::designer
