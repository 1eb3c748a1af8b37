#include "shell/TIndexarForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Indices.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::TableFolders;

TIndexarForm::TIndexarForm(const TableFolders& carpetas, QWidget* parent)
    : QDialog(parent), Carpetas(carpetas) {
  setObjectName(QStringLiteral("IndexarForm"));
  setWindowTitle(QStringLiteral("Reconstruir índices y empaquetar bases"));
  setFixedSize(470, 200);

  Explicacion = new QLabel(QStringLiteral("Pulse el botón OK para iniciar la reconstrucción de los "
                                          "ficheros de índice y empaquetar las bases "
                                          "de datos, o pulse el botón CANCELAR para abortar el "
                                          "proceso y volver a la Ventana Principal."),
                           this);
  Explicacion->setObjectName(QStringLiteral("Explicacion"));
  Explicacion->setWordWrap(true);
  Explicacion->setAlignment(Qt::AlignCenter);

  PanelProgreso = new QWidget(this);
  PanelProgreso->setObjectName(QStringLiteral("PanelProgreso"));
  EtiquetaFase = new QLabel(PanelProgreso);
  EtiquetaFase->setObjectName(QStringLiteral("Label1"));
  EtiquetaPaso = new QLabel(PanelProgreso);
  EtiquetaPaso->setObjectName(QStringLiteral("Label2"));
  BarraProgreso = new QProgressBar(PanelProgreso);
  BarraProgreso->setObjectName(QStringLiteral("Gauge1"));
  BarraProgreso->setValue(0);
  auto* panel = new QVBoxLayout(PanelProgreso);
  panel->addWidget(EtiquetaFase);
  panel->addWidget(EtiquetaPaso);
  panel->addWidget(BarraProgreso);
  PanelProgreso->hide();

  BotonOK = new QPushButton(QStringLiteral("OK"), this);
  BotonOK->setObjectName(QStringLiteral("BotonOK"));
  BotonOK->setDefault(true);
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonOK);
  botones->addWidget(BotonCancelar);
  botones->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Explicacion, 1);
  layout->addWidget(PanelProgreso, 1);
  layout->addLayout(botones);

  connect(BotonOK, &QPushButton::clicked, this, &TIndexarForm::BotonOKClick);
  ui::makeCancelButton(this, BotonCancelar);
}

void TIndexarForm::Repintar() {
  // Paint events only: the user's clicks wait, since the run cannot be interrupted.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  emit progreso(BarraProgreso->value());
}

void TIndexarForm::BotonOKClick() {
  BotonOK->setEnabled(false);
  BotonCancelar->setEnabled(false);
  PanelProgreso->show();
  delete Explicacion;
  Explicacion = nullptr;
  Repintar();

  AvanceIndexado avance;
  avance.fase = [this](const QString& texto, int minimo, int maximo) {
    EtiquetaFase->setText(texto);
    BarraProgreso->setRange(minimo, maximo);
    Repintar();
  };
  avance.paso = [this](const QString& texto, int posicion) {
    if (!texto.isEmpty()) EtiquetaPaso->setText(texto);
    BarraProgreso->setValue(posicion);
    Repintar();
  };
  const bool hecho = ui::guarded(this, [&] {
    {
      ui::HourglassCursor reloj;
      QPalette aqua = BarraProgreso->palette();
      aqua.setColor(QPalette::Highlight, QColor(0, 255, 255));
      BarraProgreso->setPalette(aqua);
      IndexFiles(Carpetas, avance);
    }
    PackFiles2(Carpetas, avance, this);
  });
  if (hecho)
    accept();
  else
    reject();
}

}  // namespace tav::shell
