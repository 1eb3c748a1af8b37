/*
 * Runs a fixed set of listings and statistics one after another on a demonstration installation
 * and turns their printed pages into plain text. listados() builds the set as pairs of a title and
 * a piece of work, and nothing is prepared until ResumenInformes calls that work. For each listing
 * a fresh ServiciosResumen is installed in the main context, where it collects what the work asks
 * to launch or print. The templates the work returns are then laid out at once, before the next
 * listing prepares its own data, and textoPaginas writes the pages down.
 */
#include "Informes.h"

#include <QComboBox>
#include <QPushButton>
#include <QCryptographicHash>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

#include "absences/EstadisticasFaltas.h"
#include "absences/ListadosIncidencias.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/Servicios.h"
#include "DemoInstalacion.h"
#include "core/UserError.h"
#include "report/Page.h"
#include "services/InformeFacturacion.h"
#include "shell/MenuDatos.h"
#include "statistics/TEstEva1Form.h"
#include "statistics/TEstEva2Form.h"
#include "statistics/TEstEva3Form.h"
#include "statistics/TEstEva6Form.h"
#include "statistics/TEstEva7Form.h"
#include "statistics/TEstEva8Form.h"
#include "statistics/TEstEva9Form.h"
#include "statistics/TListEva1Form.h"
#include "statistics/TListEva2Form.h"
#include "statistics/TListEva4Form.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::resumen {

namespace {

// The program's side effects, answered without a window: a report the work asks for is kept to
// be laid out here, a document it prints is kept as it is, a question is cancelled.
class ServiciosResumen : public common::Servicios {
 public:
  using Servicios::LanzarInforme;
  // Only the name is kept, in the order asked for; the layout happens later in ResumenInformes.
  // The using declaration above keeps the base class's other overloads visible, which this
  // override would otherwise hide.
  void LanzarInforme(const QString& plantilla, const QString&) override { informes << plantilla; }
  // The pages are copied one by one because they are turned into text only after the preparing
  // work has returned, when the form that printed them is already destroyed.
  void ImprimirDocumento(const report::Pages& documento, QWidget*) override {
    report::Document copia;
    copia.setup = documento.pageSetup();
    for (int i = 0; i < documento.pageCount(); ++i) copia.pages.push_back(documento.page(i));
    documentos.push_back(std::move(copia));
  }
  // Images are counted and not kept, so the summary tells how many were printed but not what they
  // showed.
  void ImprimirImagen(const QPixmap&, QWidget*) override { ++imagenes; }
  QString ElegirFichero(QWidget*, const QString&) override { return {}; }
  std::optional<QString> PreguntarTexto(QWidget*, const QString&, const QString&,
                                        const QString&) override {
    return std::nullopt;
  }
  bool AbrirUrl(const QUrl&) override { return false; }
  // The condition is asked once and its answer returned, so a run never blocks here on something
  // that has not happened yet.
  bool Esperar(QWidget*, const QString&, const std::function<bool()>& listo) override {
    return listo();
  }

  QStringList informes;
  std::vector<report::Document> documentos;
  int imagenes = 0;
};

// QString::number ignores the locale, so the decimal sign is a point everywhere: 12.34 gives
// "12.3".
QString mm(double v) { return QString::number(v, 'f', 1); }

// Goes through the items in page order. Texts, images and check boxes get lines of their own with
// their position; lines and rectangles only enter the count that closes the page, so moving one
// without adding or removing any leaves the text as it was.
QString textoPaginas(const report::Pages& doc) {
  QString out = QStringLiteral("páginas: %1\n").arg(doc.pageCount());
  for (int i = 0; i < doc.pageCount(); ++i) {
    out += QStringLiteral("--- página %1\n").arg(i + 1);
    int lineas = 0, rectangulos = 0, casillas = 0, otros = 0;
    for (const report::Primitive& p : doc.page(i).items) {
      if (const auto* t = std::get_if<report::TextItem>(&p)) {
        QString sitio = QStringLiteral("[%1,%2]").arg(mm(t->rect.left()), mm(t->rect.top()));
        for (const QString& l : t->lines) {
          // Skipped before the position is used up, so the position goes with the first line that
          // holds text, and an item of blank lines writes nothing.
          if (l.trimmed().isEmpty()) continue;
          out += sitio + u' ' + l + u'\n';
          // From the second line on, blanks of the same width take the place of the position:
          // after "[20.0,35.5]" the next line starts with 11 blanks and stays aligned under the
          // first.
          sitio.fill(u' ');
        }
      } else if (const auto* img = std::get_if<report::ImageItem>(&p)) {
        const QImage& im = img->image;
        // The picture is represented by its size and the first 16 hexadecimal digits of the
        // SHA-256 of its pixel bytes, so a change in the drawing shows without writing the image
        // out.
        out += QStringLiteral("[%1,%2] imagen %3x%4 %5\n")
                   .arg(mm(img->rect.left()), mm(img->rect.top()))
                   .arg(im.width())
                   .arg(im.height())
                   .arg(QString::fromLatin1(
                       QCryptographicHash::hash(
                           QByteArrayView(im.constBits(), im.sizeInBytes()),
                           QCryptographicHash::Sha256)
                           .toHex()
                           .left(16)));
      } else if (std::holds_alternative<report::LineItem>(p)) {
        ++lineas;
      } else if (std::holds_alternative<report::RectItem>(p)) {
        ++rectangulos;
      } else if (const auto* c = std::get_if<report::CheckItem>(&p)) {
        ++casillas;
        out += QStringLiteral("[%1,%2] casilla %3\n")
                   .arg(mm(c->rect.left()), mm(c->rect.top()), c->checked ? "X" : "_");
      } else {
        ++otros;
      }
    }
    // Written for empty pages too, with all four counts at zero.
    out += QStringLiteral("(líneas %1, rectángulos %2, casillas %3, otros %4)\n")
               .arg(lineas)
               .arg(rectangulos)
               .arg(casillas)
               .arg(otros);
  }
  return out;
}

// One listing of the set: its name and the work that prepares it; the work asks for the
// templates to lay out through the services, or names them.
struct Listado {
  QString nombre;
  // The services passed in must be the ones installed in the context, since a form reaches them
  // through the context while estadistica reads the names back from this reference.
  std::function<QStringList(common::ContextoPrincipal&, ServiciosResumen&)> prepara;
};

// Every template the menu runs by name, in menu order, each once: none asks anything first.
QList<std::pair<QString, QString>> plantillasDelMenu() {
  QList<std::pair<QString, QString>> r;
  QStringList vistas;
  // A std::function and not a plain auto lambda, because it calls itself by name for the child
  // nodes.
  std::function<void(const QList<shell::NodoMenu>&)> recorre =
      [&](const QList<shell::NodoMenu>& nodos) {
        for (const shell::NodoMenu& n : nodos) {
          // The comparison ignores case, so a template named twice with different capitals is
          // still listed once, under the caption met first.
          if (n.clase == shell::NodoMenu::Clase::Item &&
              n.entrada.tipo == shell::Entrada::Tipo::Plantilla &&
              !vistas.contains(n.entrada.destino, Qt::CaseInsensitive)) {
            vistas << n.entrada.destino;
            // The ampersands that mark the keyboard shortcut in a menu caption are taken out of
            // the title.
            r.append({QString(n.caption).remove(u'&'), n.entrada.destino});
          }
          // Children are visited whatever the node itself is, also when it was skipped as a
          // repetition.
          recorre(n.hijos);
        }
      };
  // The headings go before the popups, so a template found in both keeps its caption from the
  // headings.
  recorre(shell::MenuDelPrograma().cabeceras);
  recorre(shell::MenuDelPrograma().popups);
  return r;
}

const QDate kDesde(demo::kAno, 9, 1), kHasta(demo::kAno + 1, 6, 30);

// A drop-down list of a form set to its item `i` (the last for -1).
void elige(QComboBox* lista, int i) {
  if (!lista) return;
  // With an empty list the last position works out as -1, which in Qt leaves nothing selected.
  lista->setCurrentIndex(i < 0 ? lista->count() - 1 : i);
}

// A statistic of the evaluation family on a level, course and evaluation (by position in the
// form's list), as far as the form asks for them, counted and printed as its buttons do; the
// window is never shown.
template <class Form>
QStringList estadistica(common::ContextoPrincipal& p, ServiciosResumen& s, const QString& nivel,
                        const QString& curso, int evaluacion) {
  Form f(p);
  if (f.ComboBoxNiveles) f.ComboBoxNiveles->setCurrentText(nivel);
  // The requires tests drop the lines for boxes a form class does not have, so one template
  // compiles for forms with different members. The choices have to be complete before Contar runs.
  if constexpr (requires(Form& g) { g.CursoBoxEdit; }) f.CursoBoxEdit->setCurrentText(curso);
  if constexpr (requires(Form& g) { g.ComboBoxEvaluaciones; })
    elige(f.ComboBoxEvaluaciones, evaluacion);
  // The first teacher or department of the lists that count one of them.
  if constexpr (requires(Form& g) { g.ComboBoxProfes; }) elige(f.ComboBoxProfes, 0);
  if constexpr (requires(Form& g) { g.ComboBoxDptos; }) elige(f.ComboBoxDptos, 0);
  f.Contar();
  // When the count leaves the print button disabled nothing is printed, and the list returned
  // holds just what was launched until then.
  if (f.BotonImprimir->isEnabled()) f.BotonImprimirClick();
  return s.informes;
}

QList<Listado> listados() {
  QList<Listado> r;
  for (const auto& [titulo, plantilla] : plantillasDelMenu())
    r.append({QStringLiteral("Menú «%1» (%2)").arg(titulo, plantilla),
              [plantilla](common::ContextoPrincipal&, ServiciosResumen&) {
                return QStringList{plantilla};
              }});

  // The absence and discipline statistics over the school year.
  for (const absences::MiembroEstFal& m : absences::MiembrosEstFal()) {
    // The member is captured by copy because the work runs after the list being looped over is
    // gone.
    r.append({QStringLiteral("Estadística de faltas %1 «%2»").arg(m.numero).arg(m.titulo),
              [m](common::ContextoPrincipal& p, ServiciosResumen&) {
                absences::SeleccionEstFal s;
                s.turno = QStringLiteral("D");
                // Only the choices this member asks for are filled in; the others keep their
                // default.
                if (m.pideNivel) s.nivel = QStringLiteral("ESO");
                if (m.pideCurso) s.curso = QStringLiteral("1");
                s.desde = kDesde;
                s.hasta = kHasta;
                QString tipo;
                if (m.pideTipo) {
                  // The first pair gives both the text for the heading and the code for the count;
                  // value(0) gives an empty pair instead of failing if the list has none.
                  tipo = absences::TiposEvolucion().value(0).first;
                  s.tipo = absences::TiposEvolucion().value(0).second;
                }
                const absences::ResultadoEstFal res = absences::ContarEstFal(p, m, s);
                // A message from the count is raised as an error, so the listing ends in an error
                // line and its template is not laid out.
                if (!res.mensaje.isEmpty()) throw core::UserError(res.mensaje);
                absences::EscribeParametrosEstFal(p, m, s, tipo);
                return QStringList{m.plantilla};
              }});
  }
  // The absence listings of a course, and the cross table of one of its groups.
  for (const absences::MiembroListFal& m : absences::MiembrosListFal()) {
    r.append({QStringLiteral("Listado de faltas %1 «%2»").arg(m.numero).arg(m.titulo),
              [m](common::ContextoPrincipal& p, ServiciosResumen&) {
                absences::SeleccionListFal s;
                s.turno = QStringLiteral("D");
                s.nivel = QStringLiteral("ESO");
                s.curso = QStringLiteral("1");
                if (m.numero == 3) s.grupo = QStringLiteral("A");
                s.desde = kDesde;
                s.hasta = kHasta;
                QString tipo;
                // The type is looked up by its code "T" to get the text the heading needs; a
                // member without that code keeps both empty.
                for (const auto& [texto, codigo] : m.tipos)
                  if (codigo == QLatin1String("T")) {
                    tipo = texto;
                    s.codigo = codigo;
                  }
                // Member 2 is run with a threshold of 3, the others with 0.
                s.umbral = m.numero == 2 ? 3 : 0;
                const absences::ResultadoListFal res = absences::ContarListFal(p, m, s);
                if (!res.mensaje.isEmpty()) throw core::UserError(res.mensaje);
                // The heading comes after the count because it needs the subjects the count found.
                absences::EscribeCabeceraListFal(p, m, s, tipo, res.asignaturas);
                return QStringList{m.plantilla};
              }});
  }

  // Evaluation statistics: their counts live in their forms.
  const struct {
    const char* nombre;
    // Each form gives its own instance of estadistica with the same signature, so a plain function
    // pointer holds them all.
    QStringList (*prepara)(common::ContextoPrincipal&, ServiciosResumen&, const QString&,
                           const QString&, int);
    const char *nivel, *curso;
    int evaluacion;  // position in the form's list; -1 the last
  } evaluacion[] = {
      {"Estadística de evaluación 1 (notas por asignaturas)", estadistica<statistics::TEstEva1Form>, "ESO", "1", 0},
      {"Estadística de evaluación 2 (suspensos por asignaturas)", estadistica<statistics::TEstEva2Form>, "ESO", "2", 0},
      {"Estadística de evaluación 3 (alumnos por número de suspensos)", estadistica<statistics::TEstEva3Form>, "ESO", "1", 0},
      {"Estadística de evaluación 6 (aprobados y suspensos de un profesor)", estadistica<statistics::TEstEva6Form>, "ESO", "", 0},
      {"Estadística de evaluación 7 (aprobados y suspensos de un departamento)", estadistica<statistics::TEstEva7Form>, "ESO", "", 0},
      {"Estadística de evaluación 9", estadistica<statistics::TEstEva9Form>, "ESO", "", 0},
      {"Lista de resultados 1", estadistica<statistics::TListEva1Form>, "ESO", "2", -1},
      {"Lista de resultados 2", estadistica<statistics::TListEva2Form>, "ESO", "1", 0},
      {"Lista de resultados 4", estadistica<statistics::TListEva4Form>, "ESO", "2", 0},
  };
  for (const auto& e : evaluacion) {
    const QString nivel = QString::fromLatin1(e.nivel), curso = QString::fromLatin1(e.curso);
    const auto prepara = e.prepara;
    const int pos = e.evaluacion;
    // The position counts from 0 and the title from 1: "ESO", "2" and -1 give "(ESO 2, evaluación
    // última)", while "ESO", an empty course and 0 give "(ESO, evaluación 1)".
    r.append({QStringLiteral("%1 (%2, evaluación %3)")
                  .arg(QString::fromUtf8(e.nombre),
                       curso.isEmpty() ? nivel : nivel + u' ' + curso,
                       pos < 0 ? QStringLiteral("última") : QString::number(pos + 1)),
              [=](common::ContextoPrincipal& p, ServiciosResumen& s) {
                return prepara(p, s, nivel, curso, pos);
              }});
  }
  r.append({QStringLiteral("Resultados académicos por niveles (ESO)"),
            [](common::ContextoPrincipal& p, ServiciosResumen& s) {
              statistics::TEstEva8Form f(p);
              f.ComboBoxNiveles->setCurrentText(QStringLiteral("ESO"));
              // This form is counted through ContarESO and not Contar, which is why it does not go
              // through estadistica.
              f.ContarESO();
              f.BotonImprimirClick();
              return s.informes;
            }});

  // The billing report of October, every way of paying: in summary and line by line.
  for (bool detalle : {false, true}) {
    r.append({QStringLiteral("Informe de facturación de octubre (%1)")
                  .arg(detalle ? QStringLiteral("detalle") : QStringLiteral("resumen")),
              [detalle](common::ContextoPrincipal& p, ServiciosResumen&) {
                services::PeticionInformeFacturacion pet;
                pet.CarpetaDatos = p.PathDatos;
                pet.CarpetaPuesto = p.PathTerminal;
                pet.Mes = 10;
                pet.Forma = services::FormaPago::Todos;
                pet.Detalle = detalle;
                // Must run before the templates are laid out. The second template is the same in
                // both variants, and is laid out again after each preparation.
                services::PreparaInformeFacturacion(pet);
                return QStringList{
                    detalle ? QStringLiteral("Inf_Fact_Det.TLA") : QStringLiteral("Inf_Fact_Res.TLA"),
                    QStringLiteral("Inf_Fact_Est.TLA")};
              }});
  }
  return r;
}

}  // namespace

QString TextoInforme(const common::ContextoPrincipal& Principal, const QString& plantilla) {
  // The folder and the name are joined as they stand, so PathPrograma has to end in a separator
  // already.
  return textoPaginas(common::GeneraInforme(Principal, Principal.PathPrograma + plantilla));
}

QString ResumenInformes(common::ContextoPrincipal& Principal) {
  ui::MessageSink sink;
  QString out;
  for (const Listado& l : listados()) {
    // The context takes ownership; the plain pointer is kept to read the results and is used only
    // until the next turn installs another object.
    auto* servicios = new ServiciosResumen;
    Principal.PonerServicios(std::unique_ptr<common::Servicios>(servicios));
    out += QStringLiteral("### %1\n").arg(l.nombre);
    // Emptied for each listing, so that a message is written under the listing that caused it.
    sink.messages.clear();
    QStringList plantillas;
    try {
      // If this throws, the list of templates stays empty, but the messages and documents
      // collected before the failure are still written below.
      plantillas = l.prepara(Principal, *servicios);
    } catch (const std::exception& e) {
      out += QStringLiteral("error: %1\n").arg(ui::exceptionText(e));
    }
    for (const ui::Message& m : sink.messages)
      out += QStringLiteral("mensaje: %1\n").arg(m.text);
    if (servicios->imagenes > 0)
      out += QStringLiteral("imágenes impresas: %1\n").arg(servicios->imagenes);
    for (const report::Document& d : servicios->documentos)
      out += QStringLiteral("## documento impreso\n") + textoPaginas(d);
    for (const QString& plantilla : plantillas) {
      out += QStringLiteral("## %1\n").arg(plantilla);
      // Caught for each template on its own, so one that fails does not take the remaining ones
      // out. Its text is added only when complete, so no half-written pages precede the error
      // line.
      try {
        out += TextoInforme(Principal, plantilla);
      } catch (const std::exception& e) {
        out += QStringLiteral("error: %1\n").arg(ui::exceptionText(e));
      }
    }
  }
  return out;
}

}  // namespace tav::resumen
