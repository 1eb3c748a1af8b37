// Every form of the program, opened as a read-only user gets it, with every enabled button
// pressed and every question answered: no table shared with the other workstations changes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <optional>

#include "EscuelaDemo.h"
#include "Subsistemas.h"
#include "common/Accesos.h"
#include "dbf/ReadOnlyHold.h"
#include "shell/Shell.h"
#include "shell/TPrincipal.h"
#include "ui/Guard.h"

namespace {

using namespace tavtest;
namespace common = tav::common;

// The tables and settings files of the shared folders, with what is needed to see whether a form
// changed one.
class Huellas {
 public:
  explicit Huellas(QStringList carpetas) : carpetas_(std::move(carpetas)) { Tomar(); }

  // The tables that changed since the last call (or since construction), by path.
  QStringList Cambiadas() {
    QStringList cambiadas;
    const QHash<QString, Huella> antes = huellas_;
    Tomar();
    for (auto it = huellas_.cbegin(); it != huellas_.cend(); ++it) {
      const auto previa = antes.constFind(it.key());
      if (previa == antes.cend() || previa->hash != it->hash) cambiadas << it.key();
    }
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
      if (!huellas_.contains(it.key())) cambiadas << it.key() + QStringLiteral(" (borrada)");
    return cambiadas;
  }

 private:
  struct Huella {
    qint64 tamano = 0;
    QDateTime fecha;
    QByteArray hash;
  };

  void Tomar() {
    QHash<QString, Huella> nuevas;
    for (const QString& carpeta : carpetas_) {
      QStringList ficheros;
      if (QFileInfo(carpeta).isFile()) ficheros << carpeta;  // one file of a folder not shared
      QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) ficheros << it.next();
      for (const QString& fichero : ficheros) {
        const QFileInfo f(fichero);
        const QString ext = f.suffix().toUpper();
        // The tables, and the settings kept beside them (DOC.INI).
        if (ext != QLatin1String("DBF") && ext != QLatin1String("DBT") &&
            ext != QLatin1String("INI"))
          continue;
        Huella h{f.size(), f.lastModified(), {}};
        const auto previa = huellas_.constFind(f.filePath());
        if (previa != huellas_.cend() && previa->tamano == h.tamano && previa->fecha == h.fecha) {
          h.hash = previa->hash;  // untouched since it was read
        } else {
          QFile fichero(f.filePath());
          if (fichero.open(QIODevice::ReadOnly))
            h.hash = QCryptographicHash::hash(fichero.readAll(), QCryptographicHash::Md5);
        }
        nuevas.insert(f.filePath(), h);
      }
    }
    huellas_ = nuevas;
  }

  QStringList carpetas_;
  QHash<QString, Huella> huellas_;
};

// Answers for the user whatever window opens over the form being tried: menus close, dialogs are
// cancelled (message boxes are answered by the test's sink).
class Contestador : public QObject {
 public:
  Contestador() {
    auto* t = new QTimer(this);
    connect(t, &QTimer::timeout, this, [this] {
      if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == probado_) return;
      if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
      else
        modal->close();
    });
    t->start(25);
  }

 public:
  QPointer<QWidget> probado_;  // the form being tried, once made
};

// Whether a box shown since `desde` refused a write of the held tables or of a read-only dataset.
bool RefusedAWrite(const tav::ui::MessageSink& sink, qsizetype desde) {
  for (qsizetype i = desde; i < sink.messages.size(); ++i)
    if (sink.messages[i].text.contains(QStringLiteral("permiso de consulta"))) return true;
  return false;
}

class SoloLecturaTodos : public EscuelaDemoTest {};

TEST_F(SoloLecturaTodos, NoFormChangesASharedTableForAReadOnlyUser) {
  auto p = contexto();
  RegistrarSubsistemas(p->Formularios);
  tav::shell::registrarFormularios(p->Formularios);
  p->Usuario = QStringLiteral("CONSULTA");
  p->AccesLect = QStringLiteral("A,E,F,P,I,N,G,D,U,");

  // The shared folders: the year's data (photographs included), the program folder with the
  // centres and the document register; of the workstation folder, which holds scratch tables,
  // the school years.
  Huellas huellas({carpetaDatos(), p->PathPrograma,
                   QDir(p->PathTerminal).filePath(QStringLiteral("CONFIGUR.DBF"))});

  // The forms the main window does not open for a read-only user are left out (the main window's
  // own test checks that they refuse).
  QSet<QString> rechazadas, abiertas;
  {
    tav::shell::TPrincipal w(raiz());
    w.ConstruirLanzador();
    for (QAction* a : w.findChildren<QAction*>())
      if (const tav::shell::Entrada* e = w.EntradaDe(a);
          e && e->tipo == tav::shell::Entrada::Tipo::Formulario)
        (e->lectura == tav::shell::ReglaLectura::Rechaza ? rechazadas : abiertas) << e->destino;
    for (QToolButton* b : w.BotonesRapidos())
      if (const tav::shell::Entrada* e = w.EntradaDe(b);
          e && e->tipo == tav::shell::Entrada::Tipo::Formulario)
        (e->lectura == tav::shell::ReglaLectura::Rechaza ? rechazadas : abiertas) << e->destino;
  }
  rechazadas -= abiertas;  // refused by one entry, opened read-only by another: tried

  QStringList clases = p->Formularios.clases();
  clases.sort();
  QStringList escribieron, intentaron;
  for (const QString& clase : clases) {
    if (rechazadas.contains(clase)) continue;
    SCOPED_TRACE(clase.toStdString());
    std::fprintf(stderr, "[formulario] %s\n", qPrintable(clase));
    sink.messages.clear();
    Contestador contestador;  // a check before the form (the supervisor's password) is cancelled
    // As the main window opens a read-only entry: the shared tables are held before the form is
    // made, then the form gets the level in its Tag and through SoloLectura.
    std::optional<tav::dbf::ReadOnlyHold> retencion(std::in_place);
    QPointer<QDialog> form;
    tav::ui::guarded(nullptr, [&] { form = p->Formularios.fabrica(clase)(*p, nullptr); });
    if (RefusedAWrite(sink, 0)) intentaron << clase + QStringLiteral(" (al abrirse)");
    if (!form) continue;
    contestador.probado_ = form;
    form->setProperty("Tag", common::AccesoLectura);
    common::SoloLectura(common::AccesoLectura, form);
    form->show();
    uitest::waitFor([] { return false; }, 50);  // the activation handlers run

    // Choices made where the form offers them, so that its buttons have something to work on.
    for (QComboBox* c : form->findChildren<QComboBox*>())
      if (c->isEnabled() && c->count() > 0 && c->currentIndex() < 0) c->setCurrentIndex(0);

    QList<QPointer<QAbstractButton>> botones;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) botones << b;
    for (const QPointer<QAbstractButton>& b : botones) {
      if (!form) break;
      if (!form->isVisible()) form->show();  // a button that closes it must not end the round
      if (!b || !b->isEnabled() || !b->isVisibleTo(form)) continue;
      const QString texto = b->text().remove(QLatin1Char('&'));
      const QString nombre = texto.isEmpty() ? b->objectName() : texto;
      const qsizetype antes = sink.messages.size();
      b->click();
      uitest::waitFor([] { return false; }, 10);
      // A button left enabled that tries to write is refused by the held tables: the user was
      // offered what he may not do.
      if (RefusedAWrite(sink, antes))
        intentaron << clase + QStringLiteral(" «") + nombre + QStringLiteral("»");
    }
    delete form;
    uitest::waitFor([] { return false; }, 10);

    QStringList cambiadas = huellas.Cambiadas();
    if (!cambiadas.isEmpty())
      escribieron << clase + QStringLiteral(": ") +
                         cambiadas.replaceInStrings(carpetaDatos(), QStringLiteral("<datos>"))
                             .join(QStringLiteral(", "));
  }
  EXPECT_TRUE(intentaron.isEmpty()) << "Buttons left enabled that tried to write:\n"
                                    << intentaron.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(escribieron.isEmpty()) << "Forms that wrote for a read-only user:\n"
                                     << escribieron.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
