#include "common/TListadosForm.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <optional>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "report/PreviewWindow.h"
#include "report/TemplateRunner.h"
#include "report/TemplateXml.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::common {

using tav::report::PageFile;

namespace {

// Keeps a preview on the screen when the form that owns it closes: many forms close as soon as
// their report is asked for (the monthly absence report of the staff among them), and a window
// goes with its owner. When the owner hides, the preview moves to the owner's own owner (the
// main window, or the form below) and stays as it was; it follows again if that one closes.
class VistaQueSobrevive : public QObject {
 public:
  VistaQueSobrevive(QWidget* vista, QWidget* dueno) : QObject(vista), vista_(vista) {
    if (dueno) dueno->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    // A spontaneous hide is the owner minimised, not closed.
    if (evento->type() != QEvent::Hide || evento->spontaneous() || !vista_) return false;
    auto* dueno = static_cast<QWidget*>(objeto);
    dueno->removeEventFilter(this);
    QWidget* nuevo = dueno->parentWidget() ? dueno->parentWidget()->window() : nullptr;
    const QRect donde = vista_->geometry();
    const bool visible = vista_->isVisible();
    vista_->setParent(nuevo, vista_->windowFlags());
    vista_->setGeometry(donde);
    if (visible) vista_->show();
    if (nuevo) nuevo->installEventFilter(this);
    return false;
  }

 private:
  QPointer<QWidget> vista_;
};

// What the window calls the report of template Ruta: the heading printed at its top (the label of
// the largest type in its title and page-header bands), else Titulo (the caption the caller gave,
// or the window it was asked from), else nothing. Never the template's file name, which tells an
// office nothing.
QString TituloDeInforme(const QString& Ruta, const QString& Titulo) {
  QString error;
  const std::optional<tav::report::Report> informe =
      tav::report::readTemplate(tav::report::resolveFileName(Ruta), &error);
  const tav::report::Element* cabecera = nullptr;
  if (informe) {
    for (const auto* banda : {&informe->title, &informe->pageHeader}) {
      if (!*banda) continue;
      for (const tav::report::Element& e : (*banda)->elements)
        if (e.kind == tav::report::ElementKind::Label && !e.text.trimmed().isEmpty() &&
            (!cabecera || e.font.size > cabecera->font.size))
          cabecera = &e;
    }
  }
  if (cabecera) return cabecera->text.simplified();
  return Titulo.simplified();
}

}  // namespace

TListadosForm::TListadosForm(ContextoPrincipal& Principal, QWidget* parent)
    : QDialog(parent ? parent : tav::ui::activeOwner(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Principal(Principal) {
  setWindowTitle(QStringLiteral("Listados e Informes"));

  LabelInforme = new QLabel(this);
  const QString titulo = TituloDeInforme(Principal.FicheroInforme, Principal.TituloInforme);
  LabelInforme->setText(titulo.isEmpty() ? QStringLiteral("Informe")
                                         : QStringLiteral("Informe: %1").arg(titulo));

  auto boton = [this](const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(90);
    return b;
  };
  BotonImprimir = boton(QStringLiteral("&Imprimir"), "BotonImprimir");
  BotonVistaPrevia = boton(QStringLiteral("Vista &Previa"), "BotonVistaPrevia");
  BotonEditar = boton(QStringLiteral("&Editar"), "BotonEditar");
  BotonAyuda = boton(QStringLiteral("&Ayuda"), "BotonAyuda");
  BotonSalir = boton(QStringLiteral("&Salir"), "BotonSalir");
  BotonImprimir->setDefault(true);

  auto* botones = new QHBoxLayout;
  botones->setSpacing(8);
  for (QPushButton* b : {BotonImprimir, BotonVistaPrevia, BotonEditar, BotonAyuda, BotonSalir})
    botones->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);
  layout->addWidget(LabelInforme);
  layout->addLayout(botones);
  setFixedSize(sizeHint());

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r(QPoint(0, 0), size());
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }

  tav::ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                          &TListadosForm::ImprimirClick);
  tav::ui::connectGuarded(BotonVistaPrevia, &QPushButton::clicked, this,
                          &TListadosForm::VistaPreviaClick);
  tav::ui::connectGuarded(BotonEditar, &QPushButton::clicked, this, &TListadosForm::EditarClick);
  // The designer is another folder's: it offers its routine in the registry, and without it the
  // button stays off. Editing rewrites a template the whole school uses: a read-only window has
  // it off as well.
  BotonEditar->setEnabled(Principal.Formularios.hayRutina(QLatin1String(kRutinaEditar)));
  tav::ui::setWritesData(BotonEditar);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, this->Principal, ContextoAyuda); });
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
}

bool TListadosForm::PlantillaInstalada() {
  if (QFileInfo::exists(tav::report::resolveFileName(Principal.FicheroInforme))) return true;
  // The user is told which report, by the name he knows it by, and the file whoever installs the
  // program must put back; never where the program looked for it.
  const QString titulo = TituloDeInforme(Principal.FicheroInforme, Principal.TituloInforme);
  tav::ui::information(
      this, QStringLiteral("El informe%1 no está instalado: falta su plantilla %2 en la carpeta "
                           "del programa.")
                .arg(titulo.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(titulo),
                     QFileInfo(Principal.FicheroInforme).fileName()));
  return false;
}

// A report that fails (a template not installed, a missing table) is reported and the window
// stays open, so the user can read why and choose again.
void TListadosForm::ImprimirClick() {
  if (!PlantillaInstalada()) return;
  const PageFile paginas = GeneraInformeEnFichero(Principal, Principal.FicheroInforme);
  Principal.Servicios().ImprimirDocumento(paginas, this);
  accept();
}

void TListadosForm::VistaPreviaClick() {
  if (!PlantillaInstalada()) return;
  PageFile paginas = GeneraInformeEnFichero(Principal, Principal.FicheroInforme);
  // Not modal, and a window of the form that opened this one: it outlives this window, comes up
  // in front of that form and is usable at once even when that form is modal.
  auto* vista =
      new tav::report::PreviewWindow(std::move(paginas), Principal.TituloInforme, parentWidget());
  vista->setAttribute(Qt::WA_DeleteOnClose);
  vista->setModal(false);
  new VistaQueSobrevive(vista, parentWidget());
  vista->show();
  accept();
}

void TListadosForm::EditarClick() {
  const auto editar = Principal.Formularios.rutina(QLatin1String(kRutinaEditar));
  if (!editar || tav::ui::isReadOnlyForm(this) || !PlantillaInstalada()) return;
  editar(Principal, this, AccesoTotal);
  accept();
}

}  // namespace tav::common
