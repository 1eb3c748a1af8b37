#include "shell/Indices.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "dbf/Table.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::FolderKind;
using common::LoadIndexes;
using common::TIndexList;
using common::TableFolders;
using common::TableSchema;
using common::loadTableSchemas;

namespace {

// Tables without tags that are packed after the catalogue (CARGOS is catalogued too and so is
// packed twice, which does no harm).
const char* const kSinIndices[] = {"CENTRO", "T_MATRIC", "BAJAS", "CESCOLAR", "CARGOS", "BECAS", "REM_DAT"};

struct Reindexado {
  QString tabla;
  FolderKind carpeta;
  QVector<dbf::TagDef> tags;
  bool catalogada;
};

// The catalogue, then the other tagged tables of the definitions. Program-folder tables ship
// with the program and are never re-indexed.
QVector<Reindexado> tablasAReindexar() {
  const QVector<TableSchema> tablas = loadTableSchemas();
  QVector<Reindexado> out;
  for (const TIndexList& e : LoadIndexes(tablas)) out.append({e.tabla, e.carpeta, e.tags, true});
  for (const TableSchema& t : tablas)
    if (t.catalogue == 0 && !t.def.tags.isEmpty() && t.folder != FolderKind::Program)
      out.append({t.name, t.folder, t.def.tags, false});
  return out;
}

void avisarFase(const AvanceIndexado& a, const QString& texto, int minimo, int maximo) {
  if (a.fase) a.fase(texto, minimo, maximo);
}
void avisarPaso(const AvanceIndexado& a, const QString& texto, int posicion) {
  if (a.paso) a.paso(texto, posicion);
}

void empaquetar(const QString& ruta, const QString& rotulo, int posicion, const AvanceIndexado& avance,
                QWidget* owner) {
  auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  avisarPaso(avance, rotulo, posicion);
  try {
    tabla->pack();
  } catch (const std::exception& e) {
    ui::error(owner, QStringLiteral("Error en compresión de ") + ui::exceptionText(e) + QStringLiteral("."));
  }
}

}  // namespace

void IndexFiles(const TableFolders& carpetas, const AvanceIndexado& avance) {
  const QVector<Reindexado> tablas = tablasAReindexar();
  const int maximo = int(tablas.size());
  avisarFase(avance, QStringLiteral("Reconstruyendo los ficheros de índice"), 1, maximo);
  for (int i = 0; i < tablas.size(); ++i) {
    const Reindexado& t = tablas[i];
    const QString ruta = carpetas.tablePath(t.carpeta, t.tabla);
    if (!t.catalogada && !dbf::Table::exists(ruta)) continue;
    const int posicion = std::min(i + 2, maximo);  // the entry's number + 1
    avisarPaso(avance, {}, posicion);
    // Opened exclusively before anything is removed: a table in use throws here and keeps its
    // index. Without its index, so that a damaged or missing .MDX does not stop the open.
    auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive, true});
    tabla->dropIndex();  // deletes the .MDX and clears the production-index flag (byte 28)
    for (const dbf::TagDef& tag : t.tags) {
      tabla->addTag(tag);  // the first one creates the new .MDX and sets the flag again
      avisarPaso(avance, t.tabla + QStringLiteral("->") + tag.name + QString(20, QLatin1Char(' ')), posicion);
    }
  }
}

void PackFiles2(const TableFolders& carpetas, const AvanceIndexado& avance, QWidget* owner) {
  const QVector<TIndexList> catalogo = LoadIndexes();
  const int catalogadas = int(catalogo.size());
  avisarFase(avance, QStringLiteral("Empaquetando las Bases de Datos") + QString(10, QLatin1Char(' ')), 1,
             catalogadas + 7);
  for (const TIndexList& e : catalogo)
    empaquetar(carpetas.tablePath(e.carpeta, e.tabla), e.tabla + QStringLiteral(".DBF") + QString(20, QLatin1Char(' ')),
               e.numero, avance, owner);
  int k = 0;
  for (const char* nombre : kSinIndices) {
    const QString tabla = QLatin1String(nombre);
    empaquetar(carpetas.tablePath(FolderKind::Data, tabla), tabla + QStringLiteral(".DBF") + QString(30, QLatin1Char(' ')),
               catalogadas + k++, avance, owner);
  }
}

TIndexarForm::TIndexarForm(const TableFolders& carpetas, QWidget* parent) : QDialog(parent), Carpetas(carpetas) {
  setObjectName(QStringLiteral("IndexarForm"));
  setWindowTitle(QStringLiteral("Reconstruir índices y empaquetar bases"));
  setFixedSize(470, 200);

  Explicacion = new QLabel(
      QStringLiteral("Pulse el botón OK para iniciar la reconstrucción de los ficheros de índice y empaquetar las bases "
                     "de datos, o pulse el botón CANCELAR para abortar el proceso y volver a la Ventana Principal."),
      this);
  Explicacion->setObjectName(QStringLiteral("Explicacion"));
  Explicacion->setWordWrap(true);
  Explicacion->setAlignment(Qt::AlignCenter);

  PanelProgreso = new QWidget(this);
  PanelProgreso->setObjectName(QStringLiteral("PanelProgreso"));
  Label1 = new QLabel(PanelProgreso);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(PanelProgreso);
  Label2->setObjectName(QStringLiteral("Label2"));
  Gauge1 = new QProgressBar(PanelProgreso);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setValue(0);
  auto* panel = new QVBoxLayout(PanelProgreso);
  panel->addWidget(Label1);
  panel->addWidget(Label2);
  panel->addWidget(Gauge1);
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
  emit progreso(Gauge1->value());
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
    Label1->setText(texto);
    Gauge1->setRange(minimo, maximo);
    Repintar();
  };
  avance.paso = [this](const QString& texto, int posicion) {
    if (!texto.isEmpty()) Label2->setText(texto);
    Gauge1->setValue(posicion);
    Repintar();
  };
  const bool hecho = ui::guarded(this, [&] {
    {
      ui::HourglassCursor reloj;
      QPalette aqua = Gauge1->palette();
      aqua.setColor(QPalette::Highlight, QColor(0, 255, 255));
      Gauge1->setPalette(aqua);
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
