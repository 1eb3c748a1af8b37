#include "services/AsignacionLibros.h"

#include <QRegularExpression>
#include <memory>
#include <optional>

#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/AsignacionServicios.h"
#include "services/Existencias.h"
#include "services/LineasFacturacion.h"

namespace tav::services {

using data::Condition;
using data::TableDataset;

namespace {

// The book's number as its fare gives it (CODIGO), or a user error when it is not a number.
int NumeroDeTarifa(const TableDataset& tarifas) {
  bool ok = false;
  const QString codigo = data::text(tarifas, QStringLiteral("CODIGO")).trimmed();
  const int n = codigo.toInt(&ok);
  if (!ok)
    throw core::UserError(
        QString::fromUtf8("La tarifa %1 tiene el código «%2», que no es un número de libro. "
                          "No se ha asignado ni anulado ningún libro.")
            .arg(data::text(tarifas, QStringLiteral("CC")).trimmed(), codigo));
  return n;
}

}  // namespace

QString ClaveLibro(const QString& exped, int numero) {
  return exped.trimmed() + u'5' + QString::number(numero);
}

QString NombreMovimiento(const QString& apellido1, const QString& apellido2, const QString& nombre) {
  return apellido1.trimmed() + u' ' + apellido2.trimmed() + QStringLiteral(", ") + nombre.trimmed();
}

QStringList LibrosDelAlumno(const QList<LibroCurso>& libros, const QStringList& asignaturas,
                            const QString& grupo) {
  QStringList codigos;
  const QString g = grupo.trimmed();
  for (const LibroCurso& l : libros) {
    if (!asignaturas.contains(l.CodAsig.trimmed())) continue;
    const QString grupos = l.Grupos.trimmed();
    // An empty group is inside every text: such a pupil only gets the books of every group.
    if (!grupos.isEmpty() && (g.isEmpty() || !grupos.contains(g))) continue;
    codigos << u'5' + QString::number(l.Numero);
  }
  return codigos;
}

QList<LibroCurso> LibrosDelCurso(common::ContextoPrincipal& p, const QString& nivel,
                                 const QString& curso) {
  QList<LibroCurso> libros;
  auto t =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("LIBROS"), QStringLiteral("NIVCUR"));
  t->setFilter(Condition::equal(QStringLiteral("NIVCUR"), nivel.trimmed() + curso.trimmed()));
  t->forEachRow([&] {
    libros << LibroCurso{data::text(*t, QStringLiteral("CODASIG")).trimmed(),
                         data::text(*t, QStringLiteral("GRUPOS")).trimmed(),
                         t->field(QStringLiteral("NUMERO"))->asInteger()};
    return true;
  });
  return libros;
}

QStringList AsignaturasDelAlumno(TableDataset& alumasg, const QString& exped) {
  QStringList asignaturas;
  alumasg.setRange(exped.trimmed(), exped.trimmed());
  alumasg.forEachRow([&] {
    asignaturas << data::text(alumasg, QStringLiteral("ASIG")).trimmed();
    return true;
  });
  alumasg.cancelRange();
  return asignaturas;
}

QStringList TrabajoLibros::Argumentos() const {
  QStringList a{Anular ? QStringLiteral("A") : QStringLiteral("D"),
                ConservarPagadas ? QStringLiteral("S") : QStringLiteral("N"),
                Fecha.toString(Qt::ISODate)};
  for (const PasoLibro& paso : Pasos)
    a << paso.Exped.trimmed() + u'|' + paso.CC + u'|' + QString::number(paso.Saldo);
  return a;
}

TrabajoLibros TrabajoLibros::DeArgumentos(const QStringList& argumentos) {
  TrabajoLibros t;
  t.Anular = argumentos.value(0) == QLatin1String("A");
  t.ConservarPagadas = argumentos.value(1) == QLatin1String("S");
  t.Fecha = QDate::fromString(argumentos.value(2), Qt::ISODate);
  for (int i = 3; i < argumentos.size(); ++i) {
    const QStringList partes = argumentos[i].split(u'|');
    t.Pasos << PasoLibro{partes.value(0), partes.value(1), partes.value(2).toInt()};
  }
  return t;
}

TrabajoLibros PlanLibros(common::ContextoPrincipal& p, const QString& nivel, const QString& curso,
                         bool anular) {
  TrabajoLibros trabajo;
  trabajo.Anular = anular;
  trabajo.Fecha = QDate::currentDate();

  const QList<LibroCurso> libros = LibrosDelCurso(p, nivel, curso);
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  alumnos->setFilter(Condition::all({Condition::equal(QStringLiteral("NIVEL"), nivel),
                                     Condition::equal(QStringLiteral("CURSO"), curso)}));
  auto alumasg =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
  auto tarifas =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("TARIFAS"), QStringLiteral("CC"));
  auto facturac = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPEDCC"));
  auto libros2 = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("LIBROS_2"),
                                 QStringLiteral("ID_LIBRO"));

  alumnos->forEachRow([&] {
    const QString exped = data::text(*alumnos, QStringLiteral("EXPED")).trimmed();
    for (const QString& cc :
         LibrosDelAlumno(libros, AsignaturasDelAlumno(*alumasg, exped),
                         data::text(*alumnos, QStringLiteral("GRUPO")).trimmed())) {
      if (!tarifas->findKey(cc)) continue;  // not billable: skipped
      const int numero = NumeroDeTarifa(*tarifas);
      if (facturac->findKey(exped + cc) != anular) continue;
      trabajo.Pasos << PasoLibro{exped, cc, SaldoAlumno(*libros2, AlmacenLibros(), numero, exped)};
    }
    return true;
  });
  return trabajo;
}

int LineasConMesesPagados(common::ContextoPrincipal& p, const TrabajoLibros& trabajo) {
  if (!trabajo.Anular) return 0;
  auto facturac = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPEDCC"));
  int n = 0;
  for (const PasoLibro& paso : trabajo.Pasos)
    if (TieneMesesPagados(*facturac, paso.Exped, paso.CC)) ++n;
  return n;
}

namespace {

// A recorded run names pupils and fares; each is checked before anything is written, so that a
// record that names a pupil who is not there, or a fare that is not a book's (put there by whoever
// writes the data folder, or left over a fare changed since), is set aside as a whole, not tried
// again at every hand-out of the stock. A fare gone since the plan is no fault: its step is
// skipped.
// `alumnos`, `tarifas` and `libros` open on EXPED, CC and NUMERO.
void CompruebaArgumentos(const QStringList& argumentos, TableDataset& alumnos,
                         TableDataset& tarifas, TableDataset& libros) {
  const auto rechaza = [](const QString& motivo) { throw common::TrabajoRechazado(motivo); };
  if (argumentos.size() < 3 || !QStringList{"A", "D"}.contains(argumentos[0]) ||
      !QStringList{"S", "N"}.contains(argumentos[1]) ||
      !QDate::fromString(argumentos[2], Qt::ISODate).isValid())
    rechaza(QStringLiteral("la asignación de libros no empieza por sus tres datos"));
  static const QRegularExpression paso(
      QStringLiteral("^([^|]{1,6})\\|(5[^|]{1,9})\\|(-?[0-9]{1,6})$"));
  for (qsizetype i = 3; i < argumentos.size(); ++i) {
    const QRegularExpressionMatch m = paso.match(argumentos[i]);
    if (!m.hasMatch())
      rechaza(QStringLiteral("el paso «%1» no es de un libro").arg(argumentos[i].left(40)));
    const QString exped = m.captured(1), cc = m.captured(2);
    if (!common::HayAlumno(alumnos, exped))
      rechaza(QStringLiteral("el alumno %1 no existe").arg(exped));
    if (!tarifas.findKey(cc)) continue;
    bool ok = false;
    const QString codigo = data::text(tarifas, QStringLiteral("CODIGO")).trimmed();
    const int numero = codigo.toInt(&ok);
    if (!ok)
      rechaza(QStringLiteral("la tarifa %1 del alumno %2 no es de un libro (código «%3»)")
                  .arg(cc, exped, codigo));
    if (!libros.findKey(numero))
      rechaza(QStringLiteral("el libro %1 de la tarifa %2 del alumno %3 no existe")
                  .arg(numero)
                  .arg(cc, exped));
  }
}

int Pasos(common::ContextoPrincipal& p, const QStringList& argumentos, const AvanceLibros& avance,
          bool tomaBloqueo) {
  auto tarifas =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("TARIFAS"), QStringLiteral("CC"));
  auto libros =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("LIBROS"), QStringLiteral("NUMERO"));
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  CompruebaArgumentos(argumentos, *alumnos, *tarifas, *libros);
  const TrabajoLibros t = TrabajoLibros::DeArgumentos(argumentos);
  auto facturac = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPEDCC"), data::Access::Writable);
  auto libros2 = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("LIBROS_2"),
                                 QStringLiteral("ID_LIBRO"), data::Access::Writable);
  auto pagador =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("PAGADOR"), QStringLiteral("EXPED"));

  int hechos = 0, pasos = 0;
  for (const PasoLibro& paso : t.Pasos) {
    if (avance) avance(pasos++);
    if (!tarifas->findKey(paso.CC)) continue;  // the fare went since the plan: nothing to bill
    const Tarifa tarifa = LeerTarifa(*tarifas);
    const int numero = NumeroDeTarifa(*tarifas);
    // Each step under the stock's lock, as the billing of one pupil hands a book out under it:
    // whether the pupil holds the book is read and acted on with nobody else giving it meanwhile.
    // A step cut short between its movement and its line is finished by the next one to take the
    // lock, before the pupil's books are looked at again.
    std::optional<BloqueoExistencias> bloqueo;
    if (tomaBloqueo) bloqueo.emplace(p);
    facturac->refresh();
    libros2->refresh();
    const bool tiene = facturac->findKey(paso.Exped + paso.CC);
    if (tiene != t.Anular) continue;  // this step was done before the cut
    if (t.Anular && t.ConservarPagadas && TieneMesesPagados(*facturac, paso.Exped, paso.CC))
      continue;
    // The movement goes first; when the pupil's copies differ from the plan's, it was written
    // before a cut and only the line is left to do.
    if (SaldoAlumno(*libros2, AlmacenLibros(), numero, paso.Exped) == paso.Saldo) {
      Movimiento m;
      m.Numero = numero;
      m.Nombre = libros->findKey(numero)
                     ? data::text(*libros, QStringLiteral("EDITORNUE")).trimmed()
                     : QString();
      m.Fecha = t.Fecha;
      if (alumnos->findKey(paso.Exped))
        m.Concepto = NombreMovimiento(data::text(*alumnos, QStringLiteral("APELLIDO1")).trimmed(),
                                      data::text(*alumnos, QStringLiteral("APELLIDO2")).trimmed(),
                                      data::text(*alumnos, QStringLiteral("NOMBRE")).trimmed());
      m.Cantidad = t.Anular ? 1 : -1;
      m.Exped = paso.Exped;
      AnotaMovimiento(*libros2, AlmacenLibros(), m);
    }
    if (t.Anular) {
      QuitaTarifa(*facturac, paso.Exped, paso.CC, false);
    } else {
      facturac->append();
      EscribirLinea(*facturac, LineaDeTarifa(paso.Exped, tarifa, PagadorUnico(*pagador, paso.Exped)));
      facturac->post();
    }
    ++hechos;
  }
  return hechos;
}

}  // namespace

int CompletaLibros(common::ContextoPrincipal& p, const QStringList& argumentos,
                   const AvanceLibros& avance) {
  return Pasos(p, argumentos, avance, true);
}

int CompletaLibrosBajoBloqueo(common::ContextoPrincipal& p, const QStringList& argumentos) {
  return Pasos(p, argumentos, {}, false);
}

int EjecutaLibros(common::ContextoPrincipal& p, const TrabajoLibros& trabajo,
                  const AvanceLibros& avance) {
  common::TrabajoPendiente pendiente(p.PathDatos, kTrabajoLibros, trabajo.Argumentos(),
                                     &p.Raiz);
  const int hechos = CompletaLibros(p, trabajo.Argumentos(), avance);
  pendiente.Terminado();
  return hechos;
}

}  // namespace tav::services
