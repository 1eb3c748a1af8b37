/*
 * Fills the work table that a record is printed from, with one row for each pupil kept, in one of
 * three layouts. Each generator creates the table, walks the pupils through the TNCG index and
 * collects a pupil's values in a FilaActa before writing them at once. The order of steps per
 * pupil matters: cells start as kNoCursa, enrolment empties those of the subjects taken, and Notas
 * then writes only into empty cells. Texts that do not fit and subjects without a column are
 * reported in resultado.avisos.
 */
#include "records/TablaActa.h"

#include <QHash>
#include <functional>
#include <memory>

#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "records/EscalaNotas.h"

namespace tav::records {

using common::Clipper::AllTrim;
using common::Clipper::Left;
using common::Clipper::PadR;
using common::Clipper::RTrim;
using data::TableDataset;

// Builds the lookup key of the EXPEDEVAL index: EXPED fills six places and the evaluation starts
// at the seventh. EXPED 123 with evaluation 1 gives 123, three blanks and 1. Only blanks at the
// end are removed.
QString ClaveEvaluacion(const QString& exped, const QString& eval) {
  return RTrim(PadR(exped, 6) + PadR(eval, 3));
}

QString NombreActa(const TableDataset& alumno) {
  return AllTrim(data::text(alumno, QStringLiteral("APELLIDO1"))) + u' ' +
         AllTrim(data::text(alumno, QStringLiteral("APELLIDO2"))) + QStringLiteral(", ") +
         AllTrim(data::text(alumno, QStringLiteral("NOMBRE")));
}

QString NombreConParticula(const TableDataset& alumno) {
  const QString particula = AllTrim(data::text(alumno, QStringLiteral("TTO")));
  const QString nombre = NombreActa(alumno);
  // The result starts with a blank whether or not there is a TTO text.
  return particula.isEmpty() ? u' ' + nombre : u' ' + particula + u' ' + nombre;
}

namespace {

// The columns among the first `propias` whose subject is `asig`.
QVector<int> Columnas(const DatosActa& d, const QString& asig, int propias) {
  QVector<int> out;
  // The list of subjects may be longer or shorter than the columns of the layout, so both limits
  // apply. The test for an empty code is needed because unused columns have an empty subject too
  // and would match it. With subjects MAT, LEN, MAT and two columns, MAT gives only column 1.
  for (int n = 1; n <= std::min(propias, int(d.AsigActa.size())); ++n)
    if (!asig.isEmpty() && d.asignatura(n) == asig) out << n;
  return out;
}

// One pupil's row, filled field by field and written at once.
class FilaActa {
 public:
  FilaActa(const TableDataset& alumno, const DatosActa& d, int propias,
           const QStringList& evaluaciones)
      : datos_(d), propias_(propias) {
    const QString exped = data::text(alumno, QStringLiteral("EXPED"));
    valores_[QStringLiteral("EXPED")] = exped;
    valores_[QStringLiteral("DNI")] = QLatin1Char(' ') + data::text(alumno, QStringLiteral("DNI"));
    // Fixed widths of 1, 5, 3 and 2 make an eleven-character key. Turno D, nivel ESO, curso 1 and
    // grupo A give D, then ESO with two blanks, 1 with two blanks and A with one.
    valores_[QStringLiteral("TNCG")] = PadR(data::text(alumno, QStringLiteral("TURNO")), 1) +
                                       PadR(data::text(alumno, QStringLiteral("NIVEL")), 5) +
                                       PadR(data::text(alumno, QStringLiteral("CURSO")), 3) +
                                       PadR(data::text(alumno, QStringLiteral("GRUPO")), 2);
    const QString nombre = NombreActa(alumno);
    valores_[QStringLiteral("NOMBRE")] = nombre;
    valores_[QStringLiteral("NOMBREC")] = NombreConParticula(alumno);
    valores_[QStringLiteral("OPC")] = data::text(alumno, QStringLiteral("OPCION"));
    quien_ = QStringLiteral("%1 (%2)").arg(nombre, exped);
    // Every column in use starts as a subject the pupil does not take.
    for (const QString& e : evaluaciones)
      for (int n = 1; n <= std::min(propias, int(d.AsigActa.size())); ++n)
        if (!d.asignatura(n).isEmpty()) valores_[e + QString::number(n)] = kNoCursa;
  }

  // Asking for a field here creates it empty when it is absent, which does no harm because escribe
  // passes over empty values. valor() reads without creating anything.
  QString& operator[](const QString& campo) { return valores_[campo]; }
  QString valor(const QString& campo) const { return valores_.value(campo); }

  // A subject the pupil takes or is graded in that the record has no column for.
  void sinColumna(const QString& asig) {
    // Only subjects listed in the record beyond the columns of the layout are noted, once each.
    // With 30 columns, a subject whose sole place is 32 is reported, while one that the record
    // does not list at all is passed over in silence.
    if (asig.isEmpty() || !Columnas(datos_, asig, propias_).isEmpty()) return;
    if (datos_.AsigActa.mid(propias_).contains(asig) && !sinSitio_.contains(asig))
      sinSitio_ << asig;
  }
  void aviso(const QString& texto) { avisos_ << texto; }

  void escribe(TableDataset& tabla, QStringList& avisos) const {
    tabla.append();
    QStringList cortados;
    // QHash has no fixed order, so the cut texts may be listed in any order in the notice. The
    // fields themselves do not depend on it.
    for (auto it = valores_.begin(); it != valores_.end(); ++it) {
      // An empty value leaves the field as append() made it. This is how a subject that is taken
      // but has no grade differs from one marked kNoCursa.
      if (it.value().isEmpty()) continue;
      data::Field* f = tabla.field(it.key());
      f->setValue(it.value());
      // The field cuts a longer text; the pending list says so in words of its own.
      if (it.value().size() > f->size() && it.key() != QLatin1String("PEND"))
        cortados << QStringLiteral("«%1»").arg(it.value());
    }
    tabla.post();
    if (!cortados.isEmpty())
      avisos << QStringLiteral("%1: no cabe entero en el acta: %2")
                    .arg(quien_, cortados.join(QStringLiteral(", ")));
    if (!sinSitio_.isEmpty())
      avisos << QStringLiteral("%1: sin columna en el acta (caben %2 asignaturas): %3")
                    .arg(quien_)
                    .arg(propias_)
                    .arg(sinSitio_.join(QStringLiteral(", ")));
    for (const QString& a : avisos_) avisos << quien_ + QStringLiteral(": ") + a;
  }

 private:
  const DatosActa& datos_;
  int propias_;
  QHash<QString, QString> valores_;
  QString quien_;
  QStringList sinSitio_, avisos_;
};

// The enrolment of the pupil in the record's subjects: the cells of each subject he takes are
// emptied, and exempt and validated subjects marked (those also when the row is annulled).
void Matricula(TableDataset& asignaturas, const QString& exped, FilaActa& fila,
               const QStringList& evaluaciones, const DatosActa& d, int propias,
               const std::function<void(const QString&)>& cadaAsignatura = {}) {
  for (TableDataset& r : data::walk(asignaturas, QStringLiteral("EXPED"), exped)) {
    const QString asig = AllTrim(data::text(r, QStringLiteral("ASIG")));
    // The callback runs before the annulled flag is looked at, so it also receives the subjects of
    // annulled rows. It is optional, and an empty std::function must not be called.
    if (cadaAsignatura) cadaAsignatura(asig);
    const bool anulada = r.field(QStringLiteral("ANULADA"))->asBoolean();
    const QString exenta = data::text(r, QStringLiteral("EXENTA"));
    QString marca;
    if (exenta == QLatin1String("E"))
      marca = kExenta;
    else if (exenta == QLatin1String("C"))
      marca = kConvalidada;
    for (int n : Columnas(d, asig, propias))
      for (const QString& e : evaluaciones) {
        // Emptying comes first so that a mark, if there is one, is what remains. A mark in the
        // cell then keeps Notas from putting a grade there. An annulled row without a mark changes
        // nothing, so the cell normally stays at kNoCursa.
        if (!anulada) fila[e + QString::number(n)].clear();
        if (!marca.isEmpty()) fila[e + QString::number(n)] = marca;
      }
    // An annulled subject needs no column, so its absence from the record is not reported.
    if (!anulada) fila.sinColumna(asig);
  }
}

// The grades of one evaluation into the cells of prefix `celda`: each grade row's subject goes
// to its first column (`todas`: every column of that subject), only into an empty cell; with
// `curso`, only the rows of that course (the grades of pending subjects).
void Notas(TableDataset& notas, const QString& exped, const QString& eval, const QString& celda,
           FilaActa& fila, const DatosActa& d, int propias, const EscalaNotas& escala,
           bool tresNotas, int ancho, bool todas, const QString* curso = nullptr) {
  // A blank evaluation means that none was chosen. Without this return the key would shrink to
  // EXPED alone and could find rows that have no evaluation.
  if (AllTrim(eval).isEmpty()) return;
  for (TableDataset& r :
       data::walk(notas, QStringLiteral("EXPEDEVAL"), ClaveEvaluacion(exped, eval))) {
    const QString asig = AllTrim(data::text(r, QStringLiteral("ASIG")));
    if (asig.isEmpty()) continue;
    if (curso && data::text(r, QStringLiteral("CURSO")) != *curso) continue;
    QStringList codigos{data::text(r, QStringLiteral("NOT1"))};
    if (tresNotas)
      codigos << data::text(r, QStringLiteral("NOT2")) << data::text(r, QStringLiteral("NOT3"));
    QVector<int> columnas = Columnas(d, asig, propias);
    // When a subject has columns 4 and 9, only 4 receives the grade unless todas is set; 9 stays
    // empty if the pupil is enrolled in the subject.
    if (!todas && columnas.size() > 1) columnas.resize(1);
    for (int n : columnas) {
      QString& c = fila[celda + QString::number(n)];
      // The first grade found wins, because a filled cell is left alone, and so are cells holding
      // kNoCursa or an exemption mark. Trimming turns a result made only of blanks into an empty
      // cell, which a later row can still fill.
      if (c.isEmpty()) c = RTrim(CeldaNota(escala, codigos, ancho));
    }
    fila.sinColumna(asig);
  }
}

// The pupil's row of ALUMOBS of one evaluation, when there is one.
bool Observaciones(TableDataset& obs, const QString& exped, const QString& eval, QString* promo,
                   QString* consejo) {
  if (AllTrim(eval).isEmpty()) return false;
  for (TableDataset& r :
       data::walk(obs, QStringLiteral("EXPEDEVAL"), ClaveEvaluacion(exped, eval))) {
    *promo = data::text(r, QStringLiteral("PROMO"));
    *consejo = data::text(r, QStringLiteral("CONSEJO"));
    // Only the first matching row is used. When there is none, both output strings keep their
    // earlier contents, so callers must read them only after a true result.
    return true;
  }
  return false;
}

// Whether the pupil has grade rows in `eval` and every one of them is a passing grade of the
// level's scale: such a pupil passed everything and has no place on the record. A row left
// without a grade, or with a code the scale does not have, is not a pass and keeps him on it.
bool TodoAprobado(TableDataset& notas, const QString& exped, const QString& eval,
                  const EscalaNotas& escala) {
  // Only grades of type 1 in the scale count, matching NOT1; NOT2 and NOT3 play no part in the
  // decision. A code that is not found gives false.
  const auto aprobada = [&](const QString& codigo) {
    for (const EscalaNotas::Nota& n : escala.notas())
      if (n.tipo == QLatin1String("1") && n.clave == codigo) return n.aprobada;
    return false;
  };
  // Stays false when the evaluation has no grade rows, so a pupil who has not been graded is not
  // taken for one who passed everything.
  bool hay = false;
  for (TableDataset& r :
       data::walk(notas, QStringLiteral("EXPEDEVAL"), ClaveEvaluacion(exped, eval))) {
    hay = true;
    if (!aprobada(AllTrim(data::text(r, QStringLiteral("NOT1"))))) return false;
  }
  return hay;
}

// The width of a grade cell of the general layout.
constexpr int kAnchoCelda = 15;

// A graded pending subject of the general layout.
struct Pendiente {
  // Both grades are codes as stored, nota1 for June and nota2 for September; they become text
  // through the scale when the cells are filled.
  QString asig, nota1, nota2;
};

}  // namespace

int ColumnasPropias(Disposicion disposicion) {
  switch (disposicion) {
    case Disposicion::General:
      // The cells from kPrimeraCeldaPendiente onwards hold pending subjects in this layout, so the
      // record's own subjects end one before it.
      return kPrimeraCeldaPendiente - 1;
    case Disposicion::Pendientes:
      return 50;
    case Disposicion::Ciclos:
      return 30;
  }
  return 0;
}

std::unique_ptr<data::TableDataset> CrearTablaActa(const data::Databases& bases,
                                                   Disposicion disposicion) {
  // Indexed by the numeric value of Disposicion, so the names must stay in the order of that
  // enumeration.
  const char* disposiciones[] = {"TEMPACTA_G", "TEMPACTA_P", "TEMPACTA_F"};
  const common::TableSchema esquema = common::loadWorkTableLayout(
      QString::fromLatin1(disposiciones[static_cast<int>(disposicion)]));
  data::createScratchTable(bases, data::kTavTerminal, kTablaActa, esquema.def.fields,
                           esquema.def.tags);
  // Opened under the NOMBRE index, so that tag has to be among those of the layout just created.
  return data::openTable(bases, data::kTavTerminal, kTablaActa, QStringLiteral("NOMBRE"),
                         data::Access::Writable);
}

QString CeldaNota(const EscalaNotas& escala, const QStringList& codigos, int ancho) {
  QString celda;
  // Each grade takes a slice of exactly ancho characters, longer texts being cut, and its position
  // from 1 is the type asked of the scale. With width 5, the texts SB and NT give SB, three
  // blanks, NT and three blanks. Three grades therefore need 15 characters.
  for (int i = 0; i < codigos.size(); ++i)
    celda += PadR(Left(escala.texto(QString::number(i + 1), codigos[i]), ancho), ancho);
  return celda;
}

// Handles the subjects of the class for both evaluations and adds pending subjects from every
// course, as separate cells and as one text. TipoActa 1 differs from the rest in three ways: it
// leaves out pupils who passed everything in September, puts three grades in a cell and uses
// narrower slices.
ResultadoTabla GenerarActaGeneral(const data::Databases& bases, const DatosActa& d,
                                  const Diversificacion& diversificacion) {
  ResultadoTabla resultado;
  const int propias = ColumnasPropias(Disposicion::General);
  const QStringList evaluaciones{QStringLiteral("JUNI"), QStringLiteral("SEPT")};
  const bool configurable = d.TipoActa == 1;
  const bool marcaDiversificacion =
      EsTipoDiversificacion(d.TipoActa) && diversificacion.imprimir == 1;
  auto tabla = CrearTablaActa(bases, Disposicion::General);
  const EscalaNotas escala = EscalaNotas::DelNivel(bases, d.Nivel);
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("TNCG"));
  auto asignaturas =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
  auto notas = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                               QStringLiteral("EXPEDEVAL"));
  auto obs = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMOBS"),
                             QStringLiteral("EXPEDEVAL"));
  auto pendientes =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASGP"), QStringLiteral("EXPED"));
  auto notasPend = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOTP"),
                                   QStringLiteral("EXPEDEVAL"));

  data::KeyWalk grupo = data::walk(*alumnos, QStringLiteral("TNCG"), d.claveGrupo());
  // By now the work table has already been created, so this return leaves it without rows. Having
  // pupils under the key but none accepted by AlumnoDeLaClase is not an error and also gives an
  // empty table.
  if (grupo.empty()) {
    resultado.error = QStringLiteral("ERROR de BÚSQUEDA. Reconstruir índices");
    return resultado;
  }
  for (TableDataset& a : grupo) {
    if (!AlumnoDeLaClase(a, d, {})) continue;
    const QString exped = data::text(a, QStringLiteral("EXPED"));
    // Tested before the row is built, so a pupil left out here produces neither a row nor notices.
    if (configurable && !AllTrim(d.EvalSeptiembre).isEmpty() &&
        TodoAprobado(*notas, exped, d.EvalSeptiembre, escala))
      continue;
    FilaActa fila(a, d, propias, evaluaciones);
    // One enrolled subject of the diversification area is enough to mark JUNI50. The number of
    // cells left for pending subjects is worked out from this mark further down.
    Matricula(*asignaturas, exped, fila, evaluaciones, d, propias, [&](const QString& asig) {
      if (marcaDiversificacion && diversificacion.contiene(asig))
        fila[CampoCelda("JUNI", 50)] = kDiversificacion;
    });

    QString promo, consejo;
    if (Observaciones(*obs, exped, d.EvalJunio, &promo, &consejo)) {
      fila[QStringLiteral("PROMO")] = promo;
      fila[QStringLiteral("CONSEJO")] = consejo;
    }
    // Only the configurable record slices a cell into grade columns of 5 (June) and 3
    // (September); the others read the abbreviation whole, so it must not be cut.
    Notas(*notas, exped, d.EvalJunio, QStringLiteral("JUNI"), fila, d, propias, escala,
          configurable, configurable ? 5 : kAnchoCelda, false);
    // September replaces a June value only where it has one of its own: if its PROMO is filled and
    // its CONSEJO blank, the row shows September's PROMO and June's CONSEJO.
    if (Observaciones(*obs, exped, d.EvalSeptiembre, &promo, &consejo)) {
      if (!promo.isEmpty()) fila[QStringLiteral("PROMO")] = promo;
      if (!consejo.isEmpty()) fila[QStringLiteral("CONSEJO")] = consejo;
    }
    Notas(*notas, exped, d.EvalSeptiembre, QStringLiteral("SEPT"), fila, d, propias, escala,
          configurable, configurable ? 3 : kAnchoCelda, false);

    // Pending subjects: every course's, not annulled, with their grades of both evaluations.
    QVector<Pendiente> lista;
    for (TableDataset& r : data::walk(*pendientes, QStringLiteral("EXPED"), exped))
      if (!r.field(QStringLiteral("ANULADA"))->asBoolean())
        lista << Pendiente{AllTrim(data::text(r, QStringLiteral("ASIG"))), {}, {}};
    // The member pointer lets one function fill either grade. Unlike in Notas, a later row for the
    // same subject replaces an earlier one.
    const auto notasDe = [&](const QString& eval, QString Pendiente::*nota) {
      if (AllTrim(eval).isEmpty()) return;
      for (TableDataset& r :
           data::walk(*notasPend, QStringLiteral("EXPEDEVAL"), ClaveEvaluacion(exped, eval))) {
        const QString asig = AllTrim(data::text(r, QStringLiteral("ASIG")));
        if (asig.isEmpty()) continue;
        for (Pendiente& p : lista)
          if (p.asig == asig) p.*nota = data::text(r, QStringLiteral("NOT1"));
      }
    };
    notasDe(d.EvalJunio, &Pendiente::nota1);
    notasDe(d.EvalSeptiembre, &Pendiente::nota2);
    // JUNI50 marked for a diversification area is not a pending cell any more.
    const int celdas = fila.valor(CampoCelda("JUNI", 50)) == kDiversificacion ? kCeldasPendientes - 1
                                                                         : kCeldasPendientes;
    const QString uno = QStringLiteral("1");
    QString texto;
    QStringList sinCelda;
    int puestas = 0;
    // A graded subject takes the next pair of JUNI and SEPT cells; an ungraded one appears only in
    // the text and uses no cell. The text shows September's grade if there is one, otherwise
    // June's. With two graded subjects and an ungraded one between them, the graded ones take the
    // first two pairs and all three are in the text.
    for (const Pendiente& p : lista) {
      const QString nota = escala.texto(uno, p.nota2.isEmpty() ? p.nota1 : p.nota2);
      if (!p.nota1.isEmpty() || !p.nota2.isEmpty()) {
        if (puestas == celdas) {
          sinCelda << QStringLiteral("%1 (%2)").arg(p.asig, nota);
          // Skips the rest of the loop, so a graded subject without a cell is left out of the PEND
          // text as well and is named only in the notice.
          continue;
        }
        fila[CampoCelda("JUNI", kPrimeraCeldaPendiente + puestas)] = escala.texto(uno, p.nota1);
        fila[CampoCelda("SEPT", kPrimeraCeldaPendiente + puestas)] = escala.texto(uno, p.nota2);
        ++puestas;
      }
      texto += p.asig + u'(' + nota + QStringLiteral(") ");
    }
    if (!sinCelda.isEmpty())
      fila.aviso(QStringLiteral("pendientes sin casilla en el acta (caben %1): %2")
                     .arg(celdas)
                     .arg(sinCelda.join(QStringLiteral(", "))));
    // The length is checked here because escribe does not report a cut PEND. The notice carries
    // the complete list, while the field keeps what it can hold.
    if (RTrim(texto).size() > kAnchoPend)
      fila.aviso(
          QStringLiteral("la lista de pendientes no cabe entera en el acta: %1").arg(RTrim(texto)));
    fila[QStringLiteral("PEND")] = RTrim(texto);
    fila.escribe(*tabla, resultado.avisos);
  }
  return resultado;
}

// Fills the columns with pending subjects of the single course CursoPend. It does by itself what
// Matricula does for the other layouts, since the rows of ALUMASGP must also be filtered by
// course, and it sets no exemption marks.
ResultadoTabla GenerarActaPendientes(const data::Databases& bases, const DatosActa& d) {
  ResultadoTabla resultado;
  const int propias = ColumnasPropias(Disposicion::Pendientes);
  const QStringList evaluaciones{QStringLiteral("JUNI"), QStringLiteral("SEPT")};
  auto tabla = CrearTablaActa(bases, Disposicion::Pendientes);
  const EscalaNotas escala = EscalaNotas::DelNivel(bases, d.Nivel);
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("TNCG"));
  auto pendientes =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASGP"), QStringLiteral("EXPED"));
  auto notasPend = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOTP"),
                                   QStringLiteral("EXPEDEVAL"));

  // The group is optional here, so the walk covers the whole turno, nivel and curso, and
  // AlumnoDeLaClase compares the group only when one was given. Finding no pupils is not treated
  // as an error.
  for (TableDataset& a :
       data::walkPrefix(*alumnos, QStringLiteral("TNCG"), d.Turno + d.Nivel + d.Curso)) {
    if (!AlumnoDeLaClase(a, d, {.grupo = !d.Grupo.isEmpty(), .opcion = false})) continue;
    const QString exped = data::text(a, QStringLiteral("EXPED"));
    if (!AllTrim(d.EvalSeptiembre).isEmpty() &&
        TodoAprobado(*notasPend, exped, d.EvalSeptiembre, escala))
      continue;
    FilaActa fila(a, d, propias, evaluaciones);
    for (TableDataset& r : data::walk(*pendientes, QStringLiteral("EXPED"), exped)) {
      if (data::text(r, QStringLiteral("CURSO")) != d.CursoPend ||
          r.field(QStringLiteral("ANULADA"))->asBoolean())
        continue;
      const QString asig = AllTrim(data::text(r, QStringLiteral("ASIG")));
      for (int n : Columnas(d, asig, propias))
        for (const QString& e : evaluaciones) fila[e + QString::number(n)].clear();
      fila.sinColumna(asig);
    }
    // Every column of the subject gets the grade, not just the first, and passing CursoPend keeps
    // out grades of the same subject code from other courses.
    Notas(*notasPend, exped, d.EvalJunio, QStringLiteral("JUNI"), fila, d, propias, escala, false,
          3, true, &d.CursoPend);
    Notas(*notasPend, exped, d.EvalSeptiembre, QStringLiteral("SEPT"), fila, d, propias, escala,
          false, 3, true, &d.CursoPend);
    fila.escribe(*tabla, resultado.avisos);
  }
  return resultado;
}

ResultadoTabla GenerarActaCiclos(const data::Databases& bases, const DatosActa& d) {
  ResultadoTabla resultado;
  const int propias = ColumnasPropias(Disposicion::Ciclos);
  // Ties an evaluation to the field for its PROMO value, the prefix of its grade cells and whether
  // this type of record includes it.
  struct Evaluacion {
    QString clave;
    const char* promo;
    const char* celda;
    bool deLaActa;
  };
  // Each higher type adds one evaluation: type 10 would use June alone, while 12 uses June,
  // September and the ordinary final but not the extraordinary one.
  const Evaluacion evaluaciones[] = {
      {d.EvalJunio, "PROMOJUN", "JUNI", true},
      {d.EvalSeptiembre, "PROMOSEPT", "SEPT", d.TipoActa >= 11},
      {d.EvalOrdFinal, "PROMORDF", "ORDFIN", d.TipoActa >= 12},
      {d.EvalExtraFinal, "PROMEXTF", "EXTRAFIN", d.TipoActa >= 13},
  };
  // All four prefixes are listed whatever the type, so the cells of evaluations left out still
  // show which subjects the pupil does not take and which are exempt.
  QStringList celdas;
  for (const Evaluacion& e : evaluaciones) celdas << QString::fromLatin1(e.celda);
  auto tabla = CrearTablaActa(bases, Disposicion::Ciclos);
  const EscalaNotas escala = EscalaNotas::DelNivel(bases, d.Nivel);
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("TNCG"));
  auto asignaturas =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
  auto notas = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                               QStringLiteral("EXPEDEVAL"));
  auto obs = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMOBS"),
                             QStringLiteral("EXPEDEVAL"));

  data::KeyWalk grupo = data::walk(*alumnos, QStringLiteral("TNCG"), d.claveGrupo());
  if (grupo.empty()) {
    resultado.error =
        QStringLiteral("El Turno/Nivel/Curso/Grupo/Opción indicado no existe o no tiene alumnos");
    return resultado;
  }
  for (TableDataset& a : grupo) {
    if (!AlumnoDeLaClase(a, d, {.opcion = false})) continue;
    const QString exped = data::text(a, QStringLiteral("EXPED"));
    FilaActa fila(a, d, propias, celdas);
    Matricula(*asignaturas, exped, fila, celdas, d, propias);
    // PROMO has a field for each evaluation, but CONSEJO has just one. The last included
    // evaluation with an ALUMOBS row decides it, even when its text is blank.
    for (const Evaluacion& e : evaluaciones) {
      if (!e.deLaActa) continue;
      QString promo, consejo;
      if (Observaciones(*obs, exped, e.clave, &promo, &consejo)) {
        fila[QString::fromLatin1(e.promo)] = promo;
        fila[QStringLiteral("CONSEJO")] = consejo;
      }
      Notas(*notas, exped, e.clave, QString::fromLatin1(e.celda), fila, d, propias, escala, false,
            3, true);
    }
    fila.escribe(*tabla, resultado.avisos);
  }
  return resultado;
}

}  // namespace tav::records
