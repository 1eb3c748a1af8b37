// tav32-capturas: the program as a user meets it, photographed for looking at by eye.
//
// It is Tav32 itself (the same start-up, login, main window and forms) with a driver that works
// from the event loop: it signs in, takes pictures of the whole screen and checks what a picture
// alone does not prove. scripts/capturas.sh runs it under a virtual X server with a window
// manager, which is what gives the windows their frames, their places and the focus.
//
//   TAV_CAPTURAS  folder the pictures go to (made when missing)
//   TAV_CLAVE     the password to sign in with
//
// Pictures: principal-800x600, principal-maximizada, datos-centro, listados,
// vista-previa-datos-centro, exportar-pdf and exportar-pdf-hecho (datos-centro.pdf written beside
// the pictures, and the message that says where), equipo-directivo, ficha-alumno-1 .. ficha-alumno-7 (the
// pupil record's tabs in order), ficha-profesor-N (the teacher record's pages), expediente-elegir, expediente-N and expediente-historial-N (the
// record book, Madrid variant), evaluacion-grupo, evaluacion-pendientes, visitas-alumno,
// visitas-dia, visitas-fechas, visitas-profesor, visitas-mes, visitas-profesor-mes,
// ficha-alumno-intro (the record after Enter in "Dirección"), peticion-entrevista,
// evaluacion-grupo-sb (a grade typed into the group's grid), parte-mensual-noviembre (the preview
// of the teachers' monthly absence report), convocatoria-claustro, email-profesores, actas-dialogo and
// acta-eso-vista-previa (the June record of ESO 3 A), informes-boletines (the list of report
// cards), disenador-boletin (the designer on the demo's report card), disenador-propiedades-texto
// and disenador-1-colocado .. disenador-5-rehecho (a text placed with the mouse, dragged, renamed
// in the property panel, undone twice and redone once; closed without saving), etiquetas-notas
// (the grade labels of ESO 3 A), listados-usuario (the pupil listings users define), and
// mensaje-N for every message box that shows. The exit status is the number of failed checks.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "Subsistemas.h"
#include "data/TableDataset.h"
#include "design/ReportDesigner.h"
#include "report/PreviewWindow.h"
#include "shell/Shell.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

namespace {

// Runs the event loop until `listo` holds or `ms` have passed; returns `listo`'s last value.
bool esperar(const std::function<bool()>& listo, int ms = 8000) {
  QDeadlineTimer limite(ms);
  while (!listo()) {
    if (limite.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void pausa(int ms) {
  esperar([] { return false; }, ms);
}

QDialog* modalTitulado(const QString& titulo) {
  auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  return d && d->windowTitle() == titulo ? d : nullptr;
}

// A caption as the user reads it: without the mnemonic's "&" and without trailing dots (a button
// made from an action drops them).
QString leido(QString texto) {
  texto.remove(QLatin1Char('&'));
  while (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QChar(0x2026))) texto.chop(1);
  return texto.trimmed();
}

QPushButton* boton(QWidget* ventana, const QString& texto) {
  for (QPushButton* b : ventana->findChildren<QPushButton*>())
    if (leido(b->text()) == leido(texto) && b->isVisible()) return b;
  return nullptr;
}

// A mouse event on `w` at `p` (its own coordinates), as the window system delivers it.
void raton(QWidget* w, QEvent::Type tipo, QPoint p, Qt::MouseButtons botones) {
  const Qt::MouseButton boton = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(tipo, QPointF(p), QPointF(w->mapToGlobal(p)), boton, botones, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// `texto` typed into `w` key by key (plain ASCII: the key code of a character is its upper case).
void escribir(QWidget* w, const QString& texto) {
  for (QChar c : texto) {
    QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &tecla);
  }
}

// Runs `dentro` in the modal loop that `abrir` starts, and returns when that loop ends.
void enModal(const std::function<void()>& dentro, const std::function<void()>& abrir) {
  QTimer::singleShot(0, qApp, dentro);
  abrir();
}

QMainWindow* principal() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

// Frame and all, the window fits in the screen's free area.
bool cabe(QWidget* w) { return w->screen()->availableGeometry().contains(w->frameGeometry()); }

class Conductor : public QObject {
 public:
  explicit Conductor(QObject* parent) : QObject(parent) {
    // The watch answers what comes up by itself: the login, message boxes; once the main window
    // is up and idle, the tour starts.
    auto* vigia = new QTimer(this);
    connect(vigia, &QTimer::timeout, this, &Conductor::vigilar);
    vigia->start(100);
  }

 private:
  void comprobar(bool hecho, const QString& que) {
    QTextStream(stdout) << (hecho ? "bien:  " : "FALLO: ") << que << Qt::endl;
    if (!hecho) ++fallos_;
  }

  // The whole screen, window manager's frames included, after the windows have settled.
  void capturar(const QString& nombre) {
    pausa(700);
    const QString carpeta = qEnvironmentVariable("TAV_CAPTURAS", QStringLiteral("capturas"));
    QDir().mkpath(carpeta);
    const QString fichero = QDir(carpeta).filePath(nombre + QStringLiteral(".png"));
    comprobar(QGuiApplication::primaryScreen()->grabWindow(0).save(fichero), "captura " + fichero);
  }

  void vigilar() {
    if (ocupado_) return;
    ocupado_ = true;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->inherits("tav::shell::TClaveDialog") && !identificado_ && !mostrada_) {
      // The first try as the user meets it: the dialog on the first name of its list (the
      // README's first user), and a wrong password, to see the box that answers it.
      mostrada_ = true;
      capturar(QStringLiteral("entrada"));
      auto* nombres = modal->findChild<QComboBox*>();
      comprobar(nombres && nombres->currentText() == QStringLiteral("SUPERVISOR"),
                "la entrada empieza en SUPERVISOR");
      for (QLineEdit* e : modal->findChildren<QLineEdit*>())
        if (e->echoMode() == QLineEdit::Password) e->setText(QStringLiteral("equivocada"));
      static_cast<QDialog*>(modal)->accept();
    } else if (modal && modal->inherits("tav::shell::TClaveDialog") && !identificado_) {
      identificado_ = true;
      // The demo's supervisor: chosen in the names, the password typed in the password box.
      if (auto* nombres = modal->findChild<QComboBox*>())
        nombres->setCurrentIndex(nombres->findText(QStringLiteral("SUPERVISOR")));
      for (QLineEdit* e : modal->findChildren<QLineEdit*>())
        if (e->echoMode() == QLineEdit::Password) e->setText(qEnvironmentVariable("TAV_CLAVE"));
      static_cast<QDialog*>(modal)->accept();
    } else if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
      QTextStream(stdout) << "mensaje: " << caja->windowTitle() << ": " << caja->text() << Qt::endl;
      if (!identificado_ && caja->text() == QStringLiteral("Clave errónea.")) {
        capturar(QStringLiteral("clave-erronea"));
        // The title bar holds the caption beside the window's icon and buttons.
        comprobar(caja->width() >= caja->fontMetrics().horizontalAdvance(caja->windowTitle()) + 96,
                  "la caja de «Clave errónea.» es más ancha que su título");
      } else {
        capturar(QStringLiteral("mensaje-%1").arg(++mensajes_));
      }
      caja->accept();
    } else if (!modal && !empezado_ && identificado_ && principal()) {
      empezado_ = true;
      ocupado_ = false;
      recorrer();
      QCoreApplication::exit(fallos_);
      return;
    }
    ocupado_ = false;
  }

  void recorrer() {
    QMainWindow* w = principal();
    pausa(1000);  // the first activation's work
    w->showNormal();
    pausa(300);
    const QSize marco = w->frameGeometry().size() - w->size();
    w->resize(QSize(800, 600) - marco);
    esperar([&] { return w->frameGeometry().size() == QSize(800, 600); }, 2000);
    capturar(QStringLiteral("principal-800x600"));
    // The school year as the office names it, "2026-2027", not the year it starts alone.
    const QRegularExpressionMatch curso =
        QRegularExpression(QStringLiteral("Curso: (\\d{4})-(\\d{4}) ")).match(w->windowTitle());
    comprobar(curso.hasMatch() && curso.captured(2).toInt() == curso.captured(1).toInt() + 1,
              "el título nombra el curso con sus dos años: " + w->windowTitle());
    auto* salir = w->findChild<QToolButton*>(QStringLiteral("BotonSalir"));
    comprobar(salir && salir->isVisible(), "a 800x600 se ve el botón de salir");

    w->showMaximized();
    esperar([&] { return w->isMaximized(); }, 2000);
    capturar(QStringLiteral("principal-maximizada"));
    if (salir) {
      const QRect enVentana(salir->mapTo(w, QPoint()), salir->size());
      comprobar(w->rect().right() - enVentana.right() < 80 &&
                    w->centralWidget()->geometry().bottom() - enVentana.bottom() < 40,
                "maximizada, salir sigue en la esquina inferior derecha");
    }
    w->showNormal();
    pausa(300);

    QAction* centro = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->text() == QStringLiteral("Datos del &Centro")) centro = a;
    comprobar(centro && centro->isEnabled(), "\"Datos del Centro\" está en el menú");
    if (centro) enModal([this] { datosDelCentro(); }, [centro] { centro->trigger(); });

    QAction* alumnos = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->text() == QStringLiteral("&Datos de Alumnos")) alumnos = a;
    comprobar(alumnos && alumnos->isEnabled(), "\"Datos de Alumnos\" está en el menú");
    if (alumnos) enModal([this] { fichaAlumno(); }, [alumnos] { alumnos->trigger(); });

    // The teacher record, one picture per page.
    QAction* profesores = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->text() == QStringLiteral("&Datos de Profesores")) profesores = a;
    comprobar(profesores && profesores->isEnabled(), "\"Datos de Profesores\" está en el menú");
    if (profesores)
      enModal(
          [this] {
            QDialog* ficha = nullptr;
            esperar([&] { return (ficha = modalTitulado(QStringLiteral("Datos Profesor/a"))); });
            comprobar(ficha, "\"Datos Profesor/a\" se abre");
            if (!ficha) return;
            comprobar(cabe(ficha), "la ficha del profesor cabe en la pantalla");
            if (auto* paginas = ficha->findChild<QTabWidget*>()) {
              for (int i = 0; i < paginas->count(); ++i) {
                paginas->setCurrentIndex(i);
                capturar(QStringLiteral("ficha-profesor-%1").arg(i + 1));
              }
            }
            if (auto* cerrar = ficha->findChild<QToolButton*>(QStringLiteral("BotonCerrar")))
              cerrar->click();
          },
          [profesores] { profesores->trigger(); });
    // The record book, Madrid variant: every record-book page, then the history pages.
    QAction* expedientes = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->text() == QStringLiteral("&+ Datos Expediente Alumnos")) expedientes = a;
    comprobar(expedientes && expedientes->isEnabled(),
              "\"+ Datos Expediente Alumnos\" está en el menú");
    if (expedientes)
      enModal([this] { expedienteAlumno(); }, [expedientes] { expedientes->trigger(); });

    QAction* notasAlumno = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->text() == QStringLiteral("Evaluaciones por &Alumno")) notasAlumno = a;
    comprobar(notasAlumno && notasAlumno->isEnabled(),
              "\"Evaluaciones por Alumno\" está en el menú");
    // The per-pupil grades open their name search from inside their own start, a modal loop
    // this driver cannot reach yet: their picture comes from the offscreen tests.
    // The grades of a group and of the pending subjects of a course, first evaluation.
    for (const char* entrada : {"Evaluaciones por &Grupo", "Evaluación de &Pendientes"}) {
      QAction* a = nullptr;
      for (QAction* x : w->findChildren<QAction*>())
        if (x->text() == QString::fromUtf8(entrada)) a = x;
      comprobar(a && a->isEnabled(), QStringLiteral("\"%1\" está en el menú").arg(leido(entrada)));
      if (a) enModal([this] { rejillaNotas(); }, [a] { a->trigger(); });
    }

    // Forms pictured as they open, one picture each: the appointment form (after its name search),
    // the parents' visits of one pupil, the visit listings and counts, the teachers' assembly
    // notices and the e-mail to teachers.
    const struct {
      const char *entrada, *titulo, *foto;
    } alAbrir[] = {
        {"&Visitas/entrevistas con Padres", "Visitas/Entrevistas Padres", "visitas-alumno"},
        {"Entrevistas del día", "Visitas en el Día", "visitas-dia"},
        {"Entrevistas entre fechas", "Visitas entre Fechas", "visitas-fechas"},
        {"Entrevistas por profesor", "Visitas Profesor", "visitas-profesor"},
        {"Visitas/mes", "Entrevistas mensuales", "visitas-mes"},
        {"Visitas/Profesor", "Entrevistas mensuales por Profesor", "visitas-profesor-mes"},
        {"Claustro de Profesores", "Claustro de Profesores", "convocatoria-claustro"},
        {"e-&mails a Profesores", "email a Profesores", "email-profesores"}};
    QAction* pedir = nullptr;
    for (QAction* x : w->findChildren<QAction*>())
      if (x->text() == QStringLiteral("Petición de entrevista")) pedir = x;
    comprobar(pedir && pedir->isEnabled(), "\"Petición de entrevista\" está en el menú");
    if (pedir) peticionEntrevista(pedir);
    QAction* parte = nullptr;
    for (QAction* x : w->findChildren<QAction*>())
      if (x->text() == QStringLiteral("Parte mensual de &Faltas")) parte = x;
    comprobar(parte && parte->isEnabled(), "\"Parte mensual de Faltas\" está en el menú");
    if (parte) parteMensual(parte);
    QAction* actas = nullptr;
    for (QAction* x : w->findChildren<QAction*>())
      if (x->text() == QStringLiteral("Ac&tas")) actas = x;
    comprobar(actas && actas->isEnabled(), "\"Actas\" está en el menú");
    if (actas) actaEso(actas);
    for (const auto& v : alAbrir) {
      QAction* a = nullptr;
      for (QAction* x : w->findChildren<QAction*>())
        if (x->text() == QString::fromUtf8(v.entrada)) a = x;
      comprobar(a && a->isEnabled(), QStringLiteral("\"%1\" está en el menú").arg(leido(v.entrada)));
      if (!a) continue;
      abrirYCapturar(a, v.titulo, v.foto);
    }

    // The school's rooms, and the windows that keep the data healthy and talk to the outside.
    const struct {
      const char *menu, *entrada, *titulo, *foto;
    } ventanas[] = {
        {"&Inventario", "&Locales", "Inventario: Locales", "inventario-locales"},
        {"&Gestión", "&DOC", "Documento de Organización de Centros", "documento-organizacion"},
        {"Alu&mnos", "Edición Claves &Web", "Editar Claves Web ", "claves-web"},
        {"Alu&mnos", "Conectar con el Generador de Grupos Versión &5",
         "Comunicar con Generador de Grupos", "generador-grupos"},
        {"Alu&mnos", "Exp&ortar datos Universidad",
         "Elaboración de ficheros de datos de alumnos de 2º Bachillerato ->Selectividad",
         "universidad"},
        {"&Gestión", "Exportar datos a &Web", "Exportar Notas y faltas . Internet", "exportar-web"},
        {"&Utilidades", "&Efectuar Copia de Seguridad", "Efectuar copia de seguridad",
         "copia-seguridad"},
        {"&Utilidades", "Recuperar Copia de &Seguridad", "Recuperar copia de seguridad",
         "recuperar-copia"},
        {"&Utilidades", "De&tección de Errores", "Detección de Errores", "deteccion-errores"},
        {"&Utilidades", "Traspaso Datos a SICEP", "Traspaso a SICEP", "sicep"}};
    for (const auto& v : ventanas)
      if (QAction* a = accionDe(w, v.menu, v.entrada)) abrirYCapturar(a, v.titulo, v.foto);

    // The designed models: the list of report cards and the designer on the demo's card; then
    // the grade labels and the chooser of the pupil listings users define.
    if (QAction* boletines = accionDe(w, "&Evaluación", "&Boletines de Notas / Cartas"))
      enModal([this] { listaBoletines(); }, [boletines] { boletines->trigger(); });
    if (QAction* etiquetas = accionDe(w, "&Evaluación", "Eti&quetas de Notas"))
      enModal([this] { etiquetasNotas(); }, [etiquetas] { etiquetas->trigger(); });
    if (QAction* listados = accionDe(w, "Alu&mnos", "&Listados"))
      enModal(
          [this] {
            QDialog* d = nullptr;
            esperar([&] { return (d = modalTitulado(QStringLiteral("Listados de alumnos"))); });
            comprobar(d, "\"Listados de alumnos\" se abre");
            if (!d) return;
            comprobar(cabe(d), "\"Listados de alumnos\" cabe en la pantalla");
            auto* rejilla = d->findChild<tav::ui::DbGrid*>();
            comprobar(rejilla && rejilla->model() && rejilla->model()->rowCount() > 0,
                      "la demostración tiene listados de alumnos");
            capturar(QStringLiteral("listados-usuario"));
            if (QPushButton* salir = boton(d, QStringLiteral("&Salir"))) salir->click();
          },
          [listados] { listados->trigger(); });
  }

  // The item `texto` of the menu-bar heading `menu`, checked to be there and enabled.
  // Opens the window of `a`, checks it fits the screen, takes its picture and closes it.
  void abrirYCapturar(QAction* a, const char* tituloUtf8, const char* fotoUtf8) {
    const QString titulo = QString::fromUtf8(tituloUtf8), foto = QString::fromUtf8(fotoUtf8);
    enModal(
        [this, titulo, foto] {
          QDialog* d = nullptr;
          esperar([&] { return (d = modalTitulado(titulo)); });
          comprobar(d, QStringLiteral("\"%1\" se abre").arg(titulo));
          if (!d) return;
          comprobar(cabe(d), QStringLiteral("\"%1\" cabe en la pantalla").arg(titulo));
          capturar(foto);
          d->reject();
        },
        [a] { a->trigger(); });
  }

  QAction* accionDe(QMainWindow* w, const char* menu, const char* texto) {
    QAction* hallada = nullptr;
    for (QMenu* m : w->menuBar()->findChildren<QMenu*>())
      if (m->title() == QString::fromUtf8(menu))
        for (QAction* a : m->actions())
          if (a->text() == QString::fromUtf8(texto)) hallada = a;
    comprobar(hallada && hallada->isEnabled(),
              QStringLiteral("\"%1\" está en el menú \"%2\"").arg(leido(texto), leido(menu)));
    return hallada && hallada->isEnabled() ? hallada : nullptr;
  }

  // "Boletines de Notas": the list, then "Editar" on the demo's report card.
  void listaBoletines() {
    QDialog* lista = nullptr;
    esperar([&] { return (lista = modalTitulado(QStringLiteral("Boletines de Notas"))); });
    comprobar(lista, "\"Boletines de Notas\" se abre");
    if (!lista) return;
    comprobar(cabe(lista), "\"Boletines de Notas\" cabe en la pantalla");
    auto* rejilla = lista->findChild<tav::ui::DbGrid*>();
    comprobar(rejilla && rejilla->model() && rejilla->model()->rowCount() == 1,
              "la lista muestra el boletín de la demostración");
    capturar(QStringLiteral("informes-boletines"));
    if (QPushButton* editar = boton(lista, QStringLiteral("&Editar")))
      enModal(
          [this] {
            disenador();
            // A tour that stopped half-way still leaves, without the question about saving.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                d && d->inherits("tav::designer::TQRInform"))
              d->done(QDialog::Rejected);
          },
          [editar] { editar->click(); });
    if (QPushButton* salir = boton(lista, QStringLiteral("&Salir"))) salir->click();
  }

  // The designer on the report card, worked with the mouse as a user does: a text placed on the
  // band, dragged, renamed in the property panel, two steps undone and one redone; closed
  // without saving, which leaves the model file as it was.
  void disenador() {
    QDialog* d = nullptr;
    esperar([&] {
      d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      return d && d->inherits("tav::designer::TQRInform") && d->isMaximized() &&
             d->isActiveWindow();
    });
    comprobar(d, "el diseñador se abre maximizado");
    if (!d) return;
    auto* lienzo = d->findChild<tav::design::ReportDesigner*>();
    if (!lienzo) return;
    QFile modelo(d->property("FicheroActual").toString());
    const QByteArray antes = modelo.open(QIODevice::ReadOnly) ? modelo.readAll() : QByteArray();
    modelo.close();
    comprobar(!antes.isEmpty(), "el diseñador tiene abierto el fichero del modelo: " + modelo.fileName());
    // The caption names the model as the office knows it, never a folder of this machine.
    comprobar(!d->windowTitle().contains(u'/'),
              "el título del diseñador no es una ruta: " + d->windowTitle());
    int elementos = 0;
    for (int b = 0; b < lienzo->bandCount(); ++b) elementos += int(lienzo->band(b)->elements.size());
    comprobar(elementos > 0, QStringLiteral("el boletín tiene elementos (%1)").arg(elementos));
    comprobar(cabe(d), QStringLiteral("el diseñador cabe en la pantalla (%1x%2)")
                           .arg(d->frameGeometry().width())
                           .arg(d->frameGeometry().height()));
    capturar(QStringLiteral("disenador-boletin"));

    // A free place on the band with room to drag the text to another one, scrolled into sight
    // (the card's top is full).
    QWidget* hoja = lienzo->canvas();
    const int banda = lienzo->bandIndex(tav::report::BandKind::Detail);
    const QRect zona = lienzo->bandRectOnCanvas(banda).adjusted(10, 10, -10, -10);
    // A user places a text where the card looks empty: inside a frame is fine, on another
    // element is not.
    auto libre = [&](QPoint p) {
      const QRect caja(p - QPoint(3, 3), QSize(71, 23));
      if (!zona.contains(caja)) return false;
      for (int b = 0; b < lienzo->bandCount(); ++b)
        for (int i = 0; i < int(lienzo->band(b)->elements.size()); ++i) {
          const QRect r = lienzo->elementRectOnCanvas({b, i});
          const bool marco = lienzo->band(b)->elements[size_t(i)].kind ==
                             tav::report::ElementKind::Rectangle;
          if (r.intersects(caja) && !(marco && r.contains(caja))) return false;
        }
      return true;
    };
    QPoint sitio(-1, -1), salto;
    const QPoint saltos[] = {{200, 80}, {200, 0}, {160, 0}, {120, 0}, {0, 120}, {-160, 0}};
    for (int y = zona.top(); y < zona.bottom() && sitio.x() < 0; y += 4)
      for (int x = zona.left(); x < zona.right() && sitio.x() < 0; x += 4)
        if (libre({x, y}))
          for (const QPoint& s : saltos)
            if (sitio.x() < 0 && libre(QPoint(x, y) + s)) sitio = {x, y}, salto = s;
    comprobar(sitio.x() >= 0, "hay sitio libre en la banda");
    if (sitio.x() < 0) return;
    const QRect recorrido = QRect(sitio, QSize(71, 23)).united(QRect(sitio + salto, QSize(71, 23)));
    lienzo->ensureVisible(recorrido.center().x(), recorrido.center().y(),
                          recorrido.width() / 2 + 40, recorrido.height() / 2 + 40);
    pausa(200);

    if (QToolButton* texto = d->findChild<QToolButton*>(QStringLiteral("LabelSpeedButton")))
      texto->click();
    comprobar(lienzo->armedTool() == tav::design::Tool::Label, "\"Añadir texto\" queda armado");
    // The element's properties open as it is dropped: the user leaves them as they are.
    enModal(
        [this] {
          QDialog* p = nullptr;
          esperar([&] { return (p = modalTitulado(QStringLiteral("Propiedades: Texto"))); });
          comprobar(p, "las propiedades del texto se abren al colocarlo");
          if (!p) return;
          comprobar(cabe(p), "las propiedades del texto caben en la pantalla");
          capturar(QStringLiteral("disenador-propiedades-texto"));
          if (QPushButton* cancelar = boton(p, QStringLiteral("Cancelar"))) cancelar->click();
        },
        [&] { raton(hoja, QEvent::MouseButtonPress, sitio, Qt::LeftButton); });
    raton(hoja, QEvent::MouseButtonRelease, sitio, Qt::NoButton);
    const auto sel = lienzo->selection();
    comprobar(sel.size() == 1 && lienzo->element(sel.front())->kind == tav::report::ElementKind::Label,
              "el texto colocado queda seleccionado");
    if (sel.size() != 1) return;
    const tav::design::ElementRef ref = sel.front();
    const QRectF colocado = lienzo->element(ref)->rect;
    const QString rotulo = lienzo->element(ref)->text;
    capturar(QStringLiteral("disenador-1-colocado"));

    // Dragged by its middle.
    const QPoint desde = lienzo->elementRectOnCanvas(ref).center();
    raton(hoja, QEvent::MouseButtonPress, desde, Qt::LeftButton);
    for (int paso = 1; paso <= 5; ++paso)
      raton(hoja, QEvent::MouseMove, desde + salto * paso / 5, Qt::LeftButton);
    raton(hoja, QEvent::MouseButtonRelease, desde + salto, Qt::NoButton);
    const QRectF movido = lienzo->element(ref)->rect;
    const QPointF mm = movido.topLeft() - colocado.topLeft();
    comprobar(std::abs(mm.x() - tav::design::ReportDesigner::millimetres(salto.x())) < 1.5 &&
                  std::abs(mm.y() - tav::design::ReportDesigner::millimetres(salto.y())) < 1.5,
              QStringLiteral("el texto se mueve con el ratón (%1, %2 mm)").arg(mm.x()).arg(mm.y()));
    capturar(QStringLiteral("disenador-2-movido"));

    // Its caption typed in the property panel's text field, confirmed with Enter.
    auto* campo = d->findChild<QLineEdit*>(QStringLiteral("AllEdit"));
    comprobar(campo && campo->isVisible() && campo->text() == rotulo,
              "el panel de propiedades muestra el texto del elemento");
    if (!campo) return;
    const QString nuevo = QStringLiteral("Firma del tutor/a");
    campo->setFocus(Qt::MouseFocusReason);
    pausa(100);
    QKeyEvent todo(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(campo, &todo);
    escribir(campo, nuevo);
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(campo, &intro);
    comprobar(lienzo->element(ref)->text == nuevo,
              "el texto cambia desde el panel: " + lienzo->element(ref)->text);
    capturar(QStringLiteral("disenador-3-propiedad"));

    auto herramienta = [d](const QString& texto) {
      auto* barra = d->findChild<QToolBar*>(QStringLiteral("ToolbarPanel"));
      for (QAction* a : barra ? barra->actions() : QList<QAction*>())
        if (a->text() == texto)
          if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(a))) return b;
      return static_cast<QToolButton*>(nullptr);
    };
    QToolButton* deshacer = herramienta(QStringLiteral("Deshacer"));
    QToolButton* rehacer = herramienta(QStringLiteral("Rehacer"));
    comprobar(deshacer && rehacer, "la barra tiene Deshacer y Rehacer");
    if (!deshacer || !rehacer) return;
    deshacer->click();
    deshacer->click();
    const tav::report::Element* e = lienzo->element(ref);
    comprobar(e && e->rect == colocado && e->text == rotulo,
              "deshecho dos veces, el texto vuelve a su sitio y a su rótulo");
    capturar(QStringLiteral("disenador-4-deshecho"));
    rehacer->click();
    e = lienzo->element(ref);
    comprobar(e && e->rect == movido && e->text == rotulo,
              "rehecho una vez, el texto vuelve a estar movido, con su rótulo");
    capturar(QStringLiteral("disenador-5-rehecho"));

    // "Salir", and "No" to saving.
    QString pregunta;
    enModal(
        [&] {
          QMessageBox* caja = nullptr;
          esperar([&] { return (caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); });
          if (!caja) return;
          pregunta = caja->text();
          capturar(QStringLiteral("mensaje-%1").arg(++mensajes_));
          if (QPushButton* no = boton(caja, QStringLiteral("&No"))) no->click();
        },
        [&] {
          if (QToolButton* salir = herramienta(QStringLiteral("Salir"))) salir->click();
        });
    comprobar(pregunta.startsWith(QStringLiteral("Grabar reporte")),
              "al salir pregunta si se graba: " + pregunta);
    comprobar(!d->isVisible(), "tras \"No\" el diseñador se cierra");
    QByteArray despues;
    if (modelo.open(QIODevice::ReadOnly)) despues = modelo.readAll();
    comprobar(despues == antes, "el modelo no se ha grabado");
  }

  // "Etiquetas de notas" for the June labels of ESO 3 A, chosen as the office does it.
  void etiquetasNotas() {
    QDialog* d = nullptr;
    esperar([&] { return (d = modalTitulado(QStringLiteral("Etiquetas de notas"))); });
    comprobar(d, "\"Etiquetas de notas\" se abre");
    if (!d) return;
    // A control by the label in front of it.
    auto lista = [d](const char* rotulo) -> QComboBox* {
      for (QLabel* l : d->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8(rotulo)) return qobject_cast<QComboBox*>(l->buddy());
      return nullptr;
    };
    auto elegir = [](QComboBox* c, const QString& texto) {
      if (!c) return;
      c->setCurrentIndex(c->findText(texto, Qt::MatchStartsWith));
      emit c->activated(c->currentIndex());
    };
    elegir(lista("Tipo de etiqueta"), QStringLiteral("Tercero de ESO"));
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->text() == QLatin1String("Turno"))
        if (auto* turno = qobject_cast<QLineEdit*>(l->buddy())) escribir(turno, QStringLiteral("D"));
    elegir(lista("Nivel"), QStringLiteral("ESO"));
    elegir(lista("Curso"), QStringLiteral("3"));
    elegir(lista("Grupo"), QStringLiteral("A"));
    elegir(lista("Evaluación Junio"), QStringLiteral("Final"));
    QComboBox* grupo = lista("Grupo");
    comprobar(grupo && grupo->currentText() == QLatin1String("A"),
              "las etiquetas tienen turno, nivel, curso y grupo elegidos");
    comprobar(cabe(d), QStringLiteral("\"Etiquetas de notas\" cabe en la pantalla (%1x%2)")
                           .arg(d->frameGeometry().width())
                           .arg(d->frameGeometry().height()));
    capturar(QStringLiteral("etiquetas-notas"));
    if (QPushButton* salir = boton(d, QStringLiteral("Salir"))) salir->click();
  }

  // "Petición de entrevista" opens the name search as it starts, from its own modal loop: a watch
  // answers the search with the first pupil, then takes the picture of the form.
  void peticionEntrevista(QAction* pedir) {
    QTimer paso;
    bool buscado = false, hecho = false;
    connect(&paso, &QTimer::timeout, this, [&] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!modal || hecho) return;
      if (!buscado && modal->inherits("tav::pupils::TBuscaNomAlumnoForm")) {
        buscado = true;
        modal->accept();
      } else if (modal->objectName() == QLatin1String("PedirVisitaForm") &&
                 modal->isActiveWindow()) {
        hecho = true;
        paso.stop();
        capturar(QStringLiteral("peticion-entrevista"));
        comprobar(cabe(modal), QStringLiteral("\"Petición de entrevista\" cabe en la pantalla "
                                              "(%1x%2)")
                                   .arg(modal->frameGeometry().width())
                                   .arg(modal->frameGeometry().height()));
        for (const char* b : {"Guardar", "&Cerrar", "&Ayuda"}) {
          QPushButton* x = boton(modal, QString::fromUtf8(b));
          comprobar(x && modal->rect().contains(QRect(x->mapTo(modal, QPoint()), x->size())),
                    QStringLiteral("botón a la vista: %1").arg(leido(b)));
        }
        modal->reject();
      }
    });
    paso.start(100);
    pedir->trigger();
    comprobar(hecho, "\"Petición de entrevista\" se abre");
  }

  // A grade grid on the demo's first evaluation of ESO 2 A (pending subjects: of ESO 1).
  void rejillaNotas() {
    QDialog* d = nullptr;
    esperar([&] {
      d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      return d && d->findChild<QComboBox*>(QStringLiteral("ContEvaluacionComboBox"));
    });
    comprobar(d, "la rejilla de notas se abre");
    if (!d) return;
    const bool pendientes = d->findChild<QComboBox*>(QStringLiteral("CursoAnteriorBoxEdit"));
    auto elegir = [d](const char* nombre, const QString& texto) {
      if (auto* c = d->findChild<QComboBox*>(QString::fromLatin1(nombre))) {
        c->setCurrentIndex(texto.isEmpty() ? 0 : c->findText(texto));
        emit c->activated(c->currentIndex());
      }
    };
    d->findChild<QLineEdit*>(QStringLiteral("TurnoEdit"))->setText(QStringLiteral("D"));
    elegir("ComboBoxNiveles", QStringLiteral("ESO"));
    elegir("CursoBoxEdit", QStringLiteral("2"));
    elegir(pendientes ? "CursoAnteriorBoxEdit" : "GrupoBoxEdit",
           pendientes ? QStringLiteral("1") : QStringLiteral("A"));
    elegir("ComboBoxEvaluaciones", QStringLiteral("PRIMERA EVALUACIÓN"));
    elegir("ContEvaluacionComboBox", {});
    if (auto* buscar = d->findChild<QToolButton*>(QStringLiteral("BotonBuscar"))) buscar->click();
    auto* rejilla = d->findChild<QWidget*>(QStringLiteral("wwDBGrid1"));
    comprobar(rejilla && rejilla->isVisible(), "la rejilla de notas muestra el grupo");
    capturar(pendientes ? QStringLiteral("evaluacion-pendientes") : QStringLiteral("evaluacion-grupo"));
    if (!pendientes) notaTecleada(d);
    d->done(QDialog::Rejected);  // leaves without the question about unsaved grades
  }

  // Types `texto` into the grid's current cell as a user types, then leaves the cell with Tab.
  // Returns the text of the message box that came up meanwhile (it is answered), or "".
  QString teclear(const QString& texto) {
    QString mensaje;
    QTimer respuesta;  // the watch's timer does not fire while the tour runs inside it
    connect(&respuesta, &QTimer::timeout, this, [&] {
      if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        mensaje = caja->text();
        capturar(QStringLiteral("mensaje-%1").arg(++mensajes_));
        caja->accept();
      }
    });
    respuesta.start(100);
    for (QChar c : texto) {
      QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'A'), Qt::NoModifier, QString(c));
      QApplication::sendEvent(QApplication::focusWidget(), &tecla);
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    pausa(300);
    return mensaje;
  }

  // The first pupil's first graded subject, typed into as a user types. A grade cell holds the
  // scale's one-letter code and shows its abbreviation: "SB" typed is refused (cut to "S" it
  // would be another grade), the demo's code for it, "O", shows "SB". Nothing is saved.
  void notaTecleada(QDialog* d) {
    auto* rejilla = d->findChild<tav::ui::DbGrid*>(QStringLiteral("wwDBGrid1"));
    if (!rejilla || !rejilla->model()) return;
    QAbstractItemModel* m = rejilla->model();
    QModelIndex celda;
    for (int c = 2; c < m->columnCount() && !celda.isValid(); ++c)
      if (const QModelIndex i = m->index(0, c);
          (m->flags(i) & Qt::ItemIsEditable) && !m->data(i).toString().trimmed().isEmpty())
        celda = i;
    comprobar(celda.isValid(), "el primer alumno tiene una nota que se puede cambiar");
    if (!celda.isValid()) return;
    auto visto = [&] { return m->data(m->index(celda.row(), celda.column())).toString().trimmed(); };
    auto aLaCelda = [&] {
      rejilla->setFocus(Qt::MouseFocusReason);
      rejilla->setCurrentIndex(celda);
      pausa(200);
    };
    aLaCelda();
    const QString antes = visto();
    const QString rechazo = teclear(QStringLiteral("SB"));
    comprobar(rechazo.contains(QStringLiteral("NO válido")) && visto() == antes,
              QStringLiteral("\"SB\" tecleado se rechaza y la celda sigue en %1 (%2; %3)")
                  .arg(antes, visto(), rechazo));
    if (QApplication::focusWidget() && QApplication::focusWidget() != rejilla) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(QApplication::focusWidget(), &esc);
    }
    aLaCelda();
    const QString otro = teclear(QStringLiteral("O"));
    comprobar(otro.isEmpty() && visto() == QLatin1String("SB"),
              QStringLiteral("tras teclear O la celda muestra \"SB\" (%1%2)").arg(visto(), otro));
    capturar(QStringLiteral("evaluacion-grupo-sb"));
  }

  // The preview window that comes up, once it is the active window; null when none does.
  tav::report::PreviewWindow* vistaPrevia() {
    tav::report::PreviewWindow* vista = nullptr;
    esperar([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<tav::report::PreviewWindow*>(w); p && p->isVisible()) vista = p;
      return vista && QApplication::activeWindow() == vista;
    });
    return vista;
  }

  // "Parte mensual de Faltas" for November of the demo's year, made and shown in the preview.
  void parteMensual(QAction* parte) {
    enModal(
        [this] {
          QDialog* f = nullptr;
          esperar([&] {
            return (f = modalTitulado(QStringLiteral("Profesorado. Parte Mensual de Faltas")));
          });
          comprobar(f, "\"Profesorado. Parte Mensual de Faltas\" se abre");
          if (!f) return;
          if (auto* mes = f->findChild<QComboBox*>(QStringLiteral("MesComboBox")))
            mes->setCurrentIndex(mes->findData(11));
          if (auto* anno = f->findChild<QSpinBox*>(QStringLiteral("AnnoEdit"))) anno->setValue(2026);
          enModal(
              [this] {
                QDialog* listados = nullptr;
                esperar([&] {
                  return (listados = modalTitulado(QStringLiteral("Listados e Informes")));
                });
                comprobar(listados, "el parte mensual llega a la ventana de listados");
                if (listados) boton(listados, QStringLiteral("Vista &Previa"))->click();
              },
              [f] { boton(f, QStringLiteral("&Elaborar"))->click(); });
          tav::report::PreviewWindow* vista = vistaPrevia();
          comprobar(vista && vista->pages().pageCount() > 0,
                    QStringLiteral("la vista previa del parte mensual tiene páginas (%1)")
                        .arg(vista ? vista->pages().pageCount() : 0));
          if (vista) {
            capturar(QStringLiteral("parte-mensual-noviembre"));
            vista->close();
          }
          if (f->isVisible()) f->reject();
        },
        [parte] { parte->trigger(); });
  }

  // The June record of ESO 3 A: the record dialog filled in as the office does it, then the
  // record's preview.
  void actaEso(QAction* actas) {
    enModal(
        [this] {
          QDialog* d = nullptr;
          esperar([&] { return (d = modalTitulado(QStringLiteral("Actas"))); });
          comprobar(d, "\"Actas\" se abre");
          if (!d) return;
          const auto lista = [d](const char* nombre) {
            return d->findChild<QComboBox*>(QString::fromLatin1(nombre));
          };
          const auto elige = [](QComboBox* c, const QString& texto) {
            if (c) c->setCurrentIndex(c->findText(texto, Qt::MatchStartsWith));
          };
          if (QComboBox* tipo = lista("ComboBoxTipo")) {
            tipo->setCurrentIndex(3);  // "Tercero de ESO (max 20 asig en A4)."
            emit tipo->activated(3);
          }
          if (auto* turno = d->findChild<QLineEdit*>(QStringLiteral("TurnoEdit")))
            turno->setText(QStringLiteral("D"));
          elige(lista("ComboBoxNiveles"), QStringLiteral("ESO"));
          elige(lista("CursoBoxEdit"), QStringLiteral("3"));
          elige(lista("GrupoBoxEdit"), QStringLiteral("A"));
          elige(lista("DBLookUpEvalJunio"), QStringLiteral("Final"));
          comprobar(cabe(d), "\"Actas\" cabe en la pantalla");
          capturar(QStringLiteral("actas-dialogo"));
          enModal(
              [this] {
                tav::report::PreviewWindow* vista = vistaPrevia();
                comprobar(vista && vista->pages().pageCount() > 0,
                          QStringLiteral("la vista previa del acta tiene páginas (%1)")
                              .arg(vista ? vista->pages().pageCount() : 0));
                if (!vista) return;
                capturar(QStringLiteral("acta-eso-vista-previa"));
                vista->close();
              },
              [d] { boton(d, QStringLiteral("Vista Previa"))->click(); });
          if (d->isVisible()) d->reject();
        },
        [actas] { actas->trigger(); });
  }

  // The grades of the first pupil in the first evaluation: the name search that opens with the
  // form is cancelled, which leaves it on the first pupil.
  void evaluacionAlumno() {
    QDialog* busca = nullptr;
    esperar([&] { return (busca = modalTitulado(QStringLiteral("Buscar Alumno/a"))); });
    comprobar(busca, "\"Evaluación por Alumno\" pide el alumno por su nombre");
    if (busca) busca->reject();
    QDialog* notas = nullptr;
    esperar([&] { return (notas = modalTitulado(QStringLiteral("Evaluación por Alumno"))); });
    comprobar(notas, "\"Evaluación por Alumno\" se abre");
    if (!notas) return;
    auto* evaluaciones = notas->findChild<QComboBox*>(QStringLiteral("wwDBEvaluacionCombo"));
    comprobar(evaluaciones && evaluaciones->count() > 0, "el alumno tiene evaluaciones");
    if (evaluaciones && evaluaciones->count() > 0) evaluaciones->setCurrentIndex(0);
    comprobar(cabe(notas), "la evaluación por alumno cabe en la pantalla");
    capturar(QStringLiteral("evaluacion-alumno"));
    if (QPushButton* salir = boton(notas, QStringLiteral("&Salir"))) salir->click();
  }

  // The chooser of the record book, then the Madrid variant: a picture of each page shown.
  void expedienteAlumno() {
    QDialog* elige = nullptr;
    esperar([&] { return (elige = modalTitulado(QStringLiteral("Expedientes de Alumnos"))); });
    comprobar(elige, "\"Expedientes de Alumnos\" se abre");
    if (!elige) return;
    capturar(QStringLiteral("expediente-elegir"));
    if (auto* tipo = elige->findChild<QComboBox*>(QStringLiteral("ComboBoxTipo")))
      tipo->setCurrentIndex(2);
    enModal(
        [this] {
          QDialog* f = nullptr;
          esperar([&] {
            return (f = modalTitulado(
                        QStringLiteral("Datos Complementarios del Expediente del Alumno/a")));
          });
          comprobar(f, "el expediente del alumno se abre");
          if (!f) return;
          comprobar(cabe(f), "el expediente del alumno cabe en la pantalla");
          auto fotos = [&](QTabWidget* paginas, const QString& nombre) {
            if (!paginas) return;
            for (int i = 0; i < paginas->count(); ++i)
              if (paginas->isTabVisible(i)) {
                paginas->setCurrentIndex(i);
                capturar(nombre.arg(i + 1));
              }
          };
          fotos(f->findChild<QTabWidget*>(QStringLiteral("PageControl1")),
                QStringLiteral("expediente-%1"));
          if (QPushButton* h = boton(f, QStringLiteral("Historial Académico"))) h->click();
          fotos(f->findChild<QTabWidget*>(QStringLiteral("PaginasHistorial")),
                QStringLiteral("expediente-historial-%1"));
          f->reject();
        },
        [elige] { boton(elige, QStringLiteral("Emitir"))->click(); });
    elige->reject();
  }

  // The pupil record, one picture per tab; it fits the screen.
  void fichaAlumno() {
    QDialog* ficha = nullptr;
    esperar([&] { return (ficha = modalTitulado(QStringLiteral("Datos del Alumno/a"))); });
    comprobar(ficha, "\"Datos del Alumno/a\" se abre");
    if (!ficha) return;
    comprobar(cabe(ficha), QStringLiteral("la ficha del alumno cabe en la pantalla (%1x%2)")
                               .arg(ficha->frameGeometry().width())
                               .arg(ficha->frameGeometry().height()));
    if (auto* paginas = ficha->findChild<QTabWidget*>()) {
      for (int i = 0; i < paginas->count(); ++i) {
        paginas->setCurrentIndex(i);
        capturar(QStringLiteral("ficha-alumno-%1").arg(i + 1));
      }
      paginas->setCurrentIndex(0);
    }
    introEnDireccion(ficha);
    if (QPushButton* salir = boton(ficha, QStringLiteral("&Salir"))) salir->click();
  }

  // Enter typed at the end of "Dirección" goes on to the next box: the record stays open, in
  // edit, with nothing saved.
  void introEnDireccion(QDialog* ficha) {
    tav::ui::DbEdit* direccion = nullptr;
    for (auto* e : ficha->findChildren<tav::ui::DbEdit*>())
      if (e->field() && e->field()->name() == QLatin1String("DIRECCION")) direccion = e;
    comprobar(direccion, "la ficha tiene la casilla \"Dirección\"");
    if (!direccion) return;
    direccion->setFocus(Qt::MouseFocusReason);
    direccion->end(false);
    pausa(200);
    for (QChar c : QStringLiteral(" 2")) {
      QKeyEvent tecla(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_Space,
                      Qt::NoModifier, QString(c));
      QApplication::sendEvent(QApplication::focusWidget(), &tecla);
    }
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &intro);
    QWidget* foco = QApplication::focusWidget();
    capturar(QStringLiteral("ficha-alumno-intro"));
    comprobar(ficha->isVisible() && QApplication::activeModalWidget() == ficha,
              "tras Intro en \"Dirección\" la ficha sigue abierta");
    comprobar(foco && foco != direccion && foco->window() == ficha,
              QStringLiteral("Intro pasa a la casilla siguiente (%1)")
                  .arg(foco ? foco->metaObject()->className() : "ninguna"));
    bool editando = false;
    for (auto* ds : ficha->findChildren<tav::data::TableDataset*>())
      if (ds->isEditing()) {
        editando = true;
        ds->cancel();
      }
    comprobar(editando, "lo tecleado sigue sin guardar");
  }

  void datosDelCentro() {
    QDialog* centro = nullptr;
    esperar([&] { return (centro = modalTitulado(QStringLiteral("Datos del Centro"))); });
    comprobar(centro, "\"Datos del Centro\" se abre");
    if (!centro) return;
    capturar(QStringLiteral("datos-centro"));
    if (QPushButton* imprimir = boton(centro, QStringLiteral("Imprimir"))) {
      enModal(
          [this] {
            QDialog* listados = nullptr;
            esperar(
                [&] { return (listados = modalTitulado(QStringLiteral("Listados e Informes"))); });
            comprobar(listados, "la ventana de listados se abre");
            if (!listados) return;
            capturar(QStringLiteral("listados"));
            boton(listados, QStringLiteral("Vista &Previa"))->click();
          },
          [imprimir] { imprimir->click(); });
      vistaPrevia(centro);
    }
    if (auto* paginas = centro->findChild<QTabWidget*>()) {
      for (int i = 0; i < paginas->count(); ++i)
        if (leido(paginas->tabText(i)) == QStringLiteral("Equipo Directivo"))
          paginas->setCurrentIndex(i);
      capturar(QStringLiteral("equipo-directivo"));
    }
    centro->reject();
  }

  void vistaPrevia(QDialog* centro) {
    QDialog* vista = nullptr;
    esperar([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("tav::report::PreviewWindow") && w->isVisible())
          vista = static_cast<QDialog*>(w);
      return vista && QApplication::activeWindow() == vista;
    });
    comprobar(vista, "la vista previa se abre");
    if (!vista) return;
    comprobar(QApplication::activeWindow() == vista, "la vista previa es la ventana activa");
    comprobar(vista->parentWidget() == centro, "la vista previa pertenece a \"Datos del Centro\"");
    capturar(QStringLiteral("vista-previa-datos-centro"));
    comprobar(cabe(vista), QStringLiteral("la vista previa cabe en la pantalla (%1x%2)")
                               .arg(vista->frameGeometry().width())
                               .arg(vista->frameGeometry().height()));
    QToolButton* exportar = nullptr;
    for (QToolButton* b : vista->findChildren<QToolButton*>()) {
      comprobar(
          b->isVisible() && vista->rect().contains(QRect(b->mapTo(vista, QPoint()), b->size())),
          "botón a la vista: " + b->text());
      if (leido(b->text()) == QStringLiteral("Exportar a PDF")) exportar = b;
    }
    // Exported beside the pictures: the message that follows names the file (mensaje-N).
    const QString pdf = QDir(qEnvironmentVariable("TAV_CAPTURAS", QStringLiteral("capturas")))
                            .absoluteFilePath(QStringLiteral("datos-centro.pdf"));
    QFile::remove(pdf);
    QString dicho;
    if (exportar)
      enModal(
          [this, vista, pdf] {
            QFileDialog* d = nullptr;
            esperar([&] {
              return (d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            });
            comprobar(d, "el diálogo de \"Exportar a PDF\" se abre");
            if (!d) return;
            comprobar(d->parentWidget() == vista, "el diálogo pertenece a la vista previa");
            comprobar(boton(d, QStringLiteral("&Guardar")) && boton(d, QStringLiteral("&Cancelar")),
                      "los botones del diálogo están en español");
            capturar(QStringLiteral("exportar-pdf"));
            // Typed in the name box, as the user does; "Guardar" comes alive with a name.
            if (auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
              nombre->setText(pdf);
            QPushButton* guardar = boton(d, QStringLiteral("&Guardar"));
            esperar([&] { return guardar && guardar->isEnabled(); });
            if (guardar) guardar->click();
          },
          [this, exportar, &dicho] {
            QTimer respuesta;  // the watch's timer does not fire while the tour runs inside it
            connect(&respuesta, &QTimer::timeout, this, [&] {
              if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                dicho = caja->text();
                capturar(QStringLiteral("exportar-pdf-hecho"));
                caja->accept();
              }
            });
            respuesta.start(100);
            exportar->click();
          });
    comprobar(QFileInfo(pdf).size() > 0, "\"Exportar a PDF\" escribe el fichero " + pdf);
    comprobar(dicho.contains(QDir::toNativeSeparators(pdf)),
              "al exportar dice dónde queda el fichero: " + dicho);
    vista->close();
  }

  int fallos_ = 0;
  int mensajes_ = 0;
  bool mostrada_ = false, identificado_ = false, empezado_ = false, ocupado_ = false;
};

void programar() { new Conductor(qApp); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(programar)

int main(int argc, char** argv) {
  return tav::shell::ArrancarTav32(argc, argv, [](tav::common::RegistroFormularios& registro) {
    tav::shell::registrarFormularios(registro);
    RegistrarSubsistemas(registro);
  });
}
