#include "records/ActaCF.h"

#include <algorithm>
#include <functional>

#include "common/AjustesPrograma.h"
#include "data/Rows.h"
#include "records/TablaActa.h"
#include "report/Format.h"

namespace tav::records {

namespace rp = report;

namespace {

// The fixed columns of the grid (millimetres): number and name, then the fourteen module
// columns, then the work placement, the promotion, the diploma and the final mark, which
// together leave the module columns the rest of the printable width.
struct GrillaCF {
  double numero = 5, nombre = 65;
  double fct = 15, promocion = 30, titulo = 15, final = 15;
  double fijas() const { return numero + nombre + fct + promocion + titulo + final; }
};
constexpr GrillaCF kGrilla;
constexpr double kLetraTitulo = 12;  // the header lines after the title

// The examination period each kind prints.
const char* Convocatoria(int tipo) {
  switch (tipo) {
    case 11:
      return "SEPT";
    case 12:
      return "ORDFIN";
    case 13:
      return "EXTRAFIN";
    default:
      return "JUNI";
  }
}

// The grade field of place n (the record prints grade kind 1 only).
QString Nota(int n) { return QStringLiteral("NOTA") + QString::number(n) + u'1'; }

}  // namespace

QString CodigoPromocionFct(const data::Databases& bases) {
  QString codigo;
  auto promo =
      data::openTable(bases, data::kTavDatos, QStringLiteral("PROMO"), QStringLiteral("CODIGO"));
  for (data::TableDataset& r : data::walkPrefix(*promo, QStringLiteral("CODIGO"), {})) {
    const QString d = data::text(r, QStringLiteral("DESCRIPCIO")).toUpper();
    for (const char* f : {"FCT", "F.C.T", "F.CT", "FC.T"})
      if (d.contains(QLatin1String(f))) codigo = data::text(r, QStringLiteral("CODIGO")).left(1);
  }
  return codigo;
}

struct TActaCF::Calculo {
  const MarcoActa* marco;
  QHash<QString, QString> promociones;  // PROMO by CODIGO
  struct Anterior {
    double media = 0, notas = 0;
  };
  QHash<QString, Anterior> anteriores;  // ALUMNOS NUM6, NUM7 by EXPED

  bool Aprobada(const QString& nota) const;
  QString NotaConvocatoria(const FilaActa& fila, int n, int s = 1) const;
  QHash<QString, QString> CalcularCampos(const FilaActa& fila) const;
};

TActaCF::TActaCF(const data::Databases& bases, const DatosActa& datos, int ano,
                 const QStringList& avisos)
    : bases_(bases),
      marco_(std::make_unique<MarcoActa>(bases, datos, QStringLiteral("ACTACF"), ano)),
      calculo_(std::make_shared<Calculo>()) {
  for (const QString& a : avisos) marco_->Aviso(a);
  calculo_->marco = marco_.get();
  const auto ini = common::AjustesPrograma::de(bases, common::kTav32Ini).lectura();
  const QString seccion = QStringLiteral("ActasCF");
  ciclo_ = ini.readString(seccion, QStringLiteral("Ciclo"));
  grado_ = ini.readString(seccion, QStringLiteral("Grado"));
  fechaInicio_ = ini.readString(seccion, QStringLiteral("FechaInicio"));
  realDecreto_ = ini.readString(seccion, QStringLiteral("RealDecreto"));
  for (int n = 1; n <= datos.NumAsig; ++n) codigosActa_ << marco_->CodigoActa(datos.asignatura(n));
  auto promo =
      data::openTable(bases, data::kTavDatos, QStringLiteral("PROMO"), QStringLiteral("CODIGO"));
  for (data::TableDataset& r : data::walkPrefix(*promo, QStringLiteral("CODIGO"), {}))
    calculo_->promociones.insert(data::text(r, QStringLiteral("CODIGO")),
                                 data::text(r, QStringLiteral("DESCRIPCIO")));
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  for (const FilaActa& f : marco_->Filas())
    for (data::TableDataset& r :
         data::walk(*alumnos, QStringLiteral("EXPED"), f.value(QStringLiteral("EXPED"))))
      calculo_->anteriores.insert(
          f.value(QStringLiteral("EXPED")),
          {r.field(QStringLiteral("NUM6"))->asFloat(), r.field(QStringLiteral("NUM7"))->asFloat()});
}

TActaCF::~TActaCF() = default;

// A grade passes when there is one and the scale does not fail it: an empty cell is no grade.
bool TActaCF::Calculo::Aprobada(const QString& nota) const {
  return !nota.isEmpty() && marco->NotaAprobada(nota, true);
}
bool TActaCF::Aprobada(const QString& nota) const { return calculo_->Aprobada(nota); }

int TActaCF::PrimeraFct() const {
  const DatosActa& d = marco_->datos();
  for (int n = 1; n <= d.NumAsig; ++n)
    if (d.asignatura(n) == kFct) return n;
  return 0;
}

QVector<int> TActaCF::Modulos() const {
  const DatosActa& d = marco_->datos();
  QVector<int> lugares;
  for (int n = 1; n <= d.NumAsig; ++n)
    if (d.asignatura(n) != kFct) lugares << n;
  return lugares;
}

double TActaCF::AnchoModulo() const {
  if (marco_->datos().NumAsig == 0) return 0;
  return (marco_->AnchoUtil() - kGrilla.fijas()) / kModulosCF;
}

QString TActaCF::Calculo::NotaConvocatoria(const FilaActa& fila, int n, int s) const {
  return fila.value(CampoCelda(Convocatoria(marco->datos().TipoActa), n)).mid((s - 1) * 3, 3);
}
QString TActaCF::NotaConvocatoria(const FilaActa& fila, int n, int s) const {
  return calculo_->NotaConvocatoria(fila, n, s);
}
QHash<QString, QString> TActaCF::CalcularCampos(const FilaActa& fila) const {
  return calculo_->CalcularCampos(fila);
}

QHash<QString, QString> TActaCF::Calculo::CalcularCampos(const FilaActa& fila) const {
  const DatosActa& d = marco->datos();
  const int tipo = d.TipoActa;
  QHash<QString, QString> out;
  if (tipo == 10 || tipo == 11) {
    const QString codigo =
        fila.value(tipo == 10 ? QStringLiteral("PROMOJUN") : QStringLiteral("PROMOSEPT"));
    if (!codigo.isEmpty()) out[QStringLiteral("PROMOCALC")] = promociones.value(codigo);
  }
  if (tipo == 12 || tipo == 13) {
    bool propuesto = false;
    for (int n = 1; n <= d.NumAsig; ++n) {
      if (d.asignatura(n) != kFct) continue;
      const QString nota = fila.value(CampoCelda(Convocatoria(tipo), n));
      if (nota.isEmpty()) continue;
      propuesto = Aprobada(nota);
      break;
    }
    out[QStringLiteral("PROPTITCALC")] = propuesto ? QStringLiteral("SI") : QStringLiteral("NO");
    out[QStringLiteral("NOTAFINCALC")] = QStringLiteral("--");
    if (propuesto) {
      // Each module counts with the first grade that passed it, in the order of the periods. A
      // module without a passing grade counts as 0; one with no grade at all, or passed with a
      // grade that has no value (exempt, validated), stays out of the mark.
      QStringList periodos{QStringLiteral("JUNI"), QStringLiteral("SEPT"),
                           QStringLiteral("ORDFIN")};
      if (tipo == 13) periodos << QStringLiteral("EXTRAFIN");
      int K = 0;
      double S = 0;
      for (int n = 1; n <= d.NumAsig; ++n) {
        if (d.asignatura(n) == kFct || !d.AsigPuntua.value(n - 1, true) ||
            fila.value(CampoCelda("JUNI", n)) == kNoCursa)
          continue;
        bool calificado = false;
        double valor = 0;
        for (const QString& p : periodos) {
          const QString nota = fila.value(p + QString::number(n));
          if (nota.isEmpty()) continue;
          calificado = true;
          if (!Aprobada(nota)) continue;
          valor = marco->ValorNota(nota);
          break;
        }
        if (!calificado || valor < 0) continue;
        ++K;
        S += valor;
      }
      const Anterior a = anteriores.value(fila.value(QStringLiteral("EXPED")));
      if (K + a.notas >= 1)
        out[QStringLiteral("NOTAFINCALC")] =
            rp::formatNumber((a.notas * a.media + S) / (K + a.notas), 1, false);
    }
  }
  for (int n = 1; n <= std::min(d.NumAsig, ColumnasPropias(Disposicion::Ciclos)); ++n)
    out[Nota(n)] = fila.value(CampoCelda("JUNI", n)) == kNoCursa ? kNoCursa : NotaConvocatoria(fila, n);
  return out;
}

QString TActaCF::Filtrar() {
  const DatosActa& d = marco_->datos();
  const int tipo = d.TipoActa;
  QVector<FilaActa>& filas = marco_->Filas();
  const auto quita = [&](const std::function<bool(const FilaActa&)>& fuera) {
    filas.erase(std::remove_if(filas.begin(), filas.end(), fuera), filas.end());
  };
  if (tipo == 11) {
    // Pupils who passed every module in the ordinary period have no extraordinary one; a work
    // placement not graded yet does not keep them.
    quita([&](const FilaActa& f) {
      for (int n = 1; n <= d.NumAsig; ++n) {
        const QString juni = f.value(CampoCelda("JUNI", n));
        if (juni == kNoCursa || (juni.isEmpty() && d.asignatura(n) == kFct)) continue;
        if (!Aprobada(juni)) return false;
      }
      return true;
    });
  }
  if (tipo == 12 || tipo == 13) {
    const QString codigo = CodigoPromocionFct(bases_);
    if (codigo.isEmpty())
      return QStringLiteral(
          "Ningún código de promoción (Promoción) menciona la FCT: no se sabe qué alumnos "
          "pasan a la FCT y el acta de final de ciclo no se puede hacer. Añada uno cuya "
          "descripción diga «FCT».");
    const int fct = PrimeraFct();
    quita([&](const FilaActa& f) {
      if (f.value(QStringLiteral("PROMOJUN")) != codigo &&
          f.value(QStringLiteral("PROMOSEPT")) != codigo)
        return true;
      // The extraordinary end of cycle is for those who did not pass the placement in the
      // ordinary one; a placement without a grade is not passed.
      return tipo == 13 && fct > 0 && Aprobada(f.value(CampoCelda("ORDFIN", fct)));
    });
  }
  return {};
}

QString TActaCF::Leyenda() const {
  const DatosActa& d = marco_->datos();
  QStringList entradas;
  auto plan = data::openTable(bases_, data::kTavDatos, QStringLiteral("ASIGCUR"));
  for (bool hay = plan->first(); hay && !plan->eof(); hay = plan->next()) {
    if (data::text(*plan, QStringLiteral("COD_NIVEL")) != d.Nivel ||
        data::text(*plan, QStringLiteral("ID_CURSO")) != d.Curso)
      continue;
    QString codigo = data::text(*plan, QStringLiteral("COD_ACTA"));
    if (codigo.size() == 1) codigo.prepend(u' ');
    const QString entrada = codigo + QStringLiteral(" -") +
                            marco_->NombreAsignatura(data::text(*plan, QStringLiteral("CODASIG")));
    if (!entradas.contains(entrada)) entradas << entrada;
  }
  entradas.sort();
  QString leyenda;
  for (const QString& e : entradas) leyenda += e + QStringLiteral("    ");
  return leyenda;
}

QString TActaCF::ConstruirActa() {
  MarcoActa& m = *marco_;
  const DatosActa& datos = m.datos();
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  const int tipo = datos.TipoActa;

  // The modules take the fourteen columns in their order, the work placement its own; a
  // fifteenth module would print over the closing columns.
  const QVector<int> modulos = Modulos();
  QStringList fuera;
  for (int k = kModulosCF; k < modulos.size(); ++k) fuera << datos.asignatura(modulos[k]);
  if (!fuera.isEmpty())
    return QStringLiteral(
               "El acta de ciclos formativos tiene sitio para %1 módulos además de la "
               "FCT; no caben: %2. Quite la marca \"Ver Acta\" de los módulos que no "
               "deban figurar en ella.")
        .arg(kModulosCF)
        .arg(fuera.join(QStringLiteral(", ")));
  const QString rechazo = Filtrar();
  if (!rechazo.isEmpty()) return rechazo;

  QStringList campos{QStringLiteral("PROMOCALC"), QStringLiteral("PROPTITCALC"),
                     QStringLiteral("NOTAFINCALC")};
  for (int n = 1; n <= std::min(datos.NumAsig, ColumnasPropias(Disposicion::Ciclos)); ++n)
    campos << Nota(n);
  for (const QString& nombre : campos)
    m.CampoCalculado(nombre, [calculo = calculo_, nombre](const FilaActa& f) {
      return calculo->CalcularCampos(f).value(nombre);
    });

  m.PapelDeLosDatos();
  const double W = m.AnchoUtil();
  const double C = AnchoModulo();
  const double xFct = 70 + kModulosCF * C, xPromo = xFct + kGrilla.fct,
               xTitulo = xPromo + kGrilla.promocion, xFinal = xTitulo + kGrilla.titulo;

  // Title band: each caption followed on its line by its value in bold, where the caption's text
  // ends.
  m.Banda(rp::BandKind::Title, 36);
  m.PonerEtiqueta(
      {T(QStringLiteral("T%1").arg(tipo - 9)), {0, 0, W, 6}, kCentro, 14, "", false, true});
  const auto ancho = [&](const QString& t, bool negrita) {
    return m.AnchoTexto(t, kLetraTitulo, negrita);
  };
  const double tresBlancos = ancho(QStringLiteral("   "), false);
  // Caption and value from `x`; gives where the value ends.
  const auto par = [&](const QString& rotulo, const QString& valor, double top, double x,
                       double anchoRotulo) {
    m.PonerEtiqueta({rotulo, {top, x, anchoRotulo, 5}, kIzquierda, kLetraTitulo});
    const double xv = x + ancho(rotulo, false);
    m.PonerEtiqueta({valor, {top, xv, 200, 5}, kIzquierda, kLetraTitulo, "", false, true});
    return xv + ancho(valor, true);
  };
  // Caption and value ending at the band's right edge.
  const auto parDerecha = [&](const QString& rotulo, const QString& valor, double top) {
    const double wv = ancho(valor, true), wr = ancho(rotulo, false);
    m.PonerEtiqueta({rotulo, {top, W - wv - wr, wr, 5}, kIzquierda, kLetraTitulo});
    m.PonerEtiqueta({valor, {top, W - wv, wv, 5}, kIzquierda, kLetraTitulo, "", false, true});
  };
  const auto rotulo = [&](const char* clave, const char* siVacio) {
    const QString t = T(QString::fromLatin1(clave));
    return t.isEmpty() ? QString::fromUtf8(siVacio) : t + u' ';
  };
  const QString t5 = T("T5") + u' ';
  par(t5, ciclo_, 10, 0, ancho(t5, false));
  m.PonerEtiqueta({T("T6") + u' ' + realDecreto_, {15, 0, 200, 5}, kIzquierda, kLetraTitulo});
  double x = par(T("T7") + u' ', grado_, 20, 0, 200);
  x = par(T("T9") + u' ', datos.Turno, 20, x + tresBlancos, 200);
  x = par(T("T10") + u' ', datos.Curso, 20, x + tresBlancos, 200);
  par(T("T11") + u' ', datos.Grupo, 20, x + tresBlancos, 200);
  parDerecha(rotulo("T27", "Curso académico: "), m.Centro(QStringLiteral("CURSOACAD")), 20);
  par(T("T8") + u' ', fechaInicio_, 25, 0, 200);
  par(T("T12") + u' ', m.Centro(QStringLiteral("NOMBRE")), 30, 0, 200);
  parDerecha(rotulo("T28", "Localidad: "), m.Centro(QStringLiteral("CIUDAD")), 30);

  // Column header.
  m.Banda(rp::BandKind::ColumnHeader, 18.2);
  m.LineaAlPie();
  QString tituloFct;
  for (int n = 1; n <= datos.NumAsig; ++n)
    if (datos.asignatura(n) == kFct) tituloFct = codigosActa_.value(n - 1);
  const Etiqueta cabecera[] = {
      {T("T13"), {0, 0, kGrilla.numero, 18}, kCentro, 8, "TBL", true},
      {T("T14"), {0, 5, kGrilla.nombre, 18}, kCentro, 8, "TBL"},
      {tituloFct, {0, xFct, kGrilla.fct, 18}, kCentro, 8, "TBL"},
      {T("T15"), {0, xPromo, kGrilla.promocion, 18}, kCentro, 8, "TBL"},
      {T("T16"), {0, xTitulo, kGrilla.titulo, 18}, kCentro, 8, "TBL"},
      {T("T17"), {0, xFinal, kGrilla.final, 18}, kCentro, 8, "TBLR"},
  };
  for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
  for (int k = 0; k < kModulosCF; ++k)
    m.PonerEtiqueta({k < modulos.size() ? codigosActa_.value(modulos[k] - 1) : QString(),
                     {0, 70 + k * C, C, 18},
                     kCentro,
                     8,
                     "TBL"});

  // One line per pupil: the grid's cells framed on every row, the grades in them.
  m.Banda(rp::BandKind::Detail, 5);
  m.TamanoLetra = 8;
  m.Lineas("BL");
  m.PonerNumeroFila(kCentro, 4.7, kGrilla.numero, 0, 0);
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 4.7, kGrilla.nombre, 0, 5);
  for (int p = 1; p <= kModulosCF; ++p)
    m.PonerEtiqueta(QString(), kCentro, false, 4.7, C, 0, 70 + (p - 1) * C);
  m.PonerEtiqueta(QString(), kCentro, false, 4.7, kGrilla.fct, 0, xFct);
  const int fct = PrimeraFct();
  for (int k = 0; k < modulos.size(); ++k)
    m.PonerCampo(Nota(modulos[k]), kCentro, false, 4.7, C, 0, 70 + k * C);
  if (fct > 0) m.PonerCampo(Nota(fct), kCentro, false, 4.7, kGrilla.fct, 0, xFct);
  m.PonerCampo(QStringLiteral("PROMOCALC"), kCentro, false, 4.7, kGrilla.promocion, 0, xPromo);
  m.PonerCampo(QStringLiteral("PROPTITCALC"), kCentro, false, 4.7, kGrilla.titulo, 0, xTitulo);
  m.Lineas("BLR");
  m.PonerCampo(QStringLiteral("NOTAFINCALC"), kCentro, false, 4.7, kGrilla.final, 0, xFinal);

  // The legend of the module codes at the foot of every page.
  m.Banda(rp::BandKind::PageFooter, 20);
  m.PonerEtiqueta({Leyenda(), {2, 0, W, 20}, kIzquierda, 8, "", true});

  // Summary: count, observations, place and date, the director and the tutor, then the
  // subjects' signatures in rows of as many as fit across; the band grows to hold them.
  const double ancho20 = m.Informe().page.width() - 20;
  const int P = std::max(2, int((m.Informe().page.width() - 20) / 62));
  const int R = (datos.NumAsig + P - 1) / P;
  const double alto = R * 15 + 40;
  m.Banda(rp::BandKind::Summary, alto);
  const QString fecha =
      QStringLiteral("____________________________________________, _____________ ") + T("T22") +
      QStringLiteral("  ________________________________________  ") + T("T22") +
      QStringLiteral("  _____________");
  const Etiqueta resumen[] = {
      {m.LineaRecuento(QStringLiteral("T18"), QStringLiteral("T19"), QStringLiteral("T20")),
       {5, 0, 250, 5},
       kIzquierda,
       8},
      {T("T21"), {11, 0, ancho20, 5}, kIzquierda, 8, "B"},
      {QString(), {17, 0, ancho20, 5}, kIzquierda, 8, "B"},
      {QString(), {23, 0, ancho20, 5}, kIzquierda, 8, "B"},
      {fecha, {32, 1, ancho20, 5}, kIzquierda, 8},
  };
  for (const Etiqueta& et : resumen) m.PonerEtiqueta(et);
  m.TamanoLetra = 7;
  RejillaFirmas rejilla{40, 15, P, 62, 60, 60};
  rejilla.primeraAsignatura = P;  // the subjects start on the row below the director's
  const double fondo =
      m.Firmas(rejilla, FirmasPor::Asignatura, ColumnasPropias(Disposicion::Ciclos), T("T23"),
               T("T25"), T("T24"), T("T26"));
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), ancho20);
  return {};
}

}  // namespace tav::records
