#include "ContenidoBoletin.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <memory>

#include "DatosBoletin.h"
#include "TQRDesignGridBolet.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "core/Text.h"

namespace tav::designer {

using common::Clipper::AllTrim;
using common::Clipper::Left;
using common::Clipper::RTrim;
using report::FontSpec;

namespace {

using tav::core::u;

TQRDesignGridBolet* rejillaDe(report::Element& e) {
  if (e.kind != report::ElementKind::Plugin) return nullptr;
  return dynamic_cast<TQRDesignGridBolet*>(e.plugin.get());
}

// Empties every cell of the grid as it now stands.
void vaciar(TQRDesignGridBolet& g) {
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Columns; ++c) PonerCelda(g, c, kEstiloNormal, QString(), r);
}

// The fonts of a grid are never brought below this many points (nor below three quarters of
// their size) to fit its box: past that a text wraps in its cell instead.
constexpr double kPuntosMinimos = 5.0;
constexpr double kParteMinima = 0.75;

// One kind of column of a grid as its widths are fitted: how many the grid has, the width the
// model gives each (pixels), and what each must show.
struct ClaseColumna {
  int cuantas = 0;
  int dada = 0;
  QStringList textos;   // written in FuenteTexto
  QStringList titulos;  // written in FuenteTitulos
  // Titles written across `n` columns of this kind: each column holds its share of them.
  QList<QPair<QString, int>> repartidos;
  // Texts (in FuenteTexto) written in full while there is room, and in their short forms
  // (`cortos`: a grade's abbreviation) when the grid is short of it.
  QStringList largos, cortos;
  int minima = 0;  // a column of text that wraps: the least it is given
  // The least width the grid keeps for the kind: below it the width would count as never set
  // and take the designer's own (TQRDesignGridBolet::sustituirTamanos).
  int suelo = 1;
};

// The widths of cell texts (AnchoCelda), kept for the whole run: every card of a level measures
// the same subjects, grades and headings in the same few sizes, and a measure asks the font
// system for the font each time.
class AnchosCeldas {
 public:
  // The widths in one font.
  class EnFuente {
   public:
    explicit EnFuente(const FontSpec& f) : fuente(f) {}
    int operator()(const QString& texto) {
      const auto hecho = hechos_.constFind(texto);
      if (hecho != hechos_.constEnd()) return *hecho;
      const int ancho = AnchoCelda(fuente, texto);
      hechos_.insert(texto, ancho);
      return ancho;
    }
    const FontSpec fuente;

   private:
    QHash<QString, int> hechos_;
  };
  EnFuente& en(const FontSpec& fuente) {
    for (const auto& f : fuentes_)
      if (f->fuente == fuente) return *f;
    fuentes_.push_back(std::make_unique<EnFuente>(fuente));
    return *fuentes_.back();
  }

 private:
  std::vector<std::unique_ptr<EnFuente>> fuentes_;
};

double puntos(const FontSpec& f) { return f.size > 0 ? f.size : 10; }

FontSpec aEscala(FontSpec f, double escala) {
  f.size = puntos(f) * escala;
  return f;
}

// The widest word of a text: what a cell that wraps at spaces must hold.
int palabraMasAncha(AnchosCeldas::EnFuente& medir, const QString& texto) {
  int ancho = 0;
  for (const QString& palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    ancho = std::max(ancho, medir(palabra));
  return ancho;
}

// The width a column of the kind needs in the grid's fonts at `escala`: to show its texts whole
// on one line, or, `apretada`, every word of them (the texts wrap at their spaces) with the
// short forms in place of the texts that have one.
int necesaria(AnchosCeldas& medir, const ClaseColumna& k, const TQRDesignGridBolet& g,
              double escala, bool apretada) {
  AnchosCeldas::EnFuente& texto = medir.en(aEscala(g.FuenteTexto, escala));
  AnchosCeldas::EnFuente& titulo = medir.en(aEscala(g.FuenteTitulos, escala));
  auto ancho = [&](AnchosCeldas::EnFuente& f, const QString& t) {
    return apretada ? palabraMasAncha(f, t) : f(t.trimmed());
  };
  int w = k.minima;
  for (const QString& t : k.textos) w = std::max(w, ancho(texto, t));
  for (const QString& t : k.titulos) w = std::max(w, ancho(titulo, t));
  for (const QString& t : apretada ? k.cortos : k.largos) w = std::max(w, ancho(texto, t));
  for (const auto& [t, n] : k.repartidos)
    w = std::max(w, int(std::ceil(double(ancho(titulo, t)) / std::max(1, n))));
  return w;
}

// The widths found for the kinds of columns of a grid, in their order; and, when the box is too
// narrow even for the short forms at the smallest size, the width the grid needs for them
// (pixels; 0 when they fit).
struct AnchosColumnas {
  std::vector<int> anchos;
  int necesario = 0;
};

// The widths of the kinds (in their order) that let every text be written whole and keep the
// grid inside `caja` pixels: each kind as wide as the model gives it or as its texts need,
// whichever is wider; then, when that is too wide for the box, the room above what the texts
// need taken back; then the grid's fonts made smaller, down to their floor, all of them alike so
// that a card reads in one size; then, at the floor, the texts wrapped at their spaces and the
// long forms given up for their short ones (what the room left allows of the long ones is given
// back); and when even that does not fit, the columns shared out in proportion to what they
// need, and what they needed said: a subject's words are broken in their cells, a grade is cut
// by the edge of its cell (TQRDesignGridBolet). The fonts of `g` are left at the size the widths
// were found for.
AnchosColumnas AnchosEnLaCaja(AnchosCeldas& medir, TQRDesignGridBolet& g,
                              const std::vector<ClaseColumna>& clases, int caja) {
  auto total = [&](const std::vector<int>& anchos) {
    int t = 0;
    for (size_t i = 0; i < clases.size(); ++i) t += clases[i].cuantas * anchos[i];
    return t;
  };
  auto necesarias = [&](double escala, bool apretada) {
    std::vector<int> n;
    for (const ClaseColumna& k : clases) n.push_back(necesaria(medir, k, g, escala, apretada));
    return n;
  };
  std::vector<int> necesita = necesarias(1, false);
  std::vector<int> anchos;
  for (size_t i = 0; i < clases.size(); ++i)
    anchos.push_back(std::max(clases[i].dada, necesita[i]));
  if (caja <= 0 || total(anchos) <= caja) return {anchos};

  if (total(necesita) <= caja) {
    const double sobra = total(anchos) - total(necesita), exceso = total(anchos) - caja;
    for (size_t i = 0; i < clases.size(); ++i)
      anchos[i] -= int(std::ceil((anchos[i] - necesita[i]) * exceso / sobra));
    return {anchos};
  }

  const double tamano = puntos(g.FuenteTexto);
  const double minimo = std::min(tamano, std::max(kPuntosMinimos, tamano * kParteMinima));
  double escala = 1;
  for (double p = tamano - 0.25; p >= minimo - 1e-9; p -= 0.25) {
    escala = p / tamano;
    necesita = necesarias(escala, false);
    if (total(necesita) <= caja) break;
  }
  g.FuenteTexto = aEscala(g.FuenteTexto, escala);
  g.FuenteTitulos = aEscala(g.FuenteTitulos, escala);
  if (total(necesita) <= caja) return {necesita};

  // Measured in the fonts as they now are, at their floor.
  const std::vector<int> apretadas = necesarias(1, true);
  if (total(apretadas) <= caja) {
    const double parte =
        double(caja - total(apretadas)) / std::max(1, total(necesita) - total(apretadas));
    for (size_t i = 0; i < clases.size(); ++i)
      anchos[i] = apretadas[i] + int(std::floor(std::max(0, necesita[i] - apretadas[i]) * parte));
    return {anchos};
  }
  const double parte = double(caja) / total(apretadas);
  for (size_t i = 0; i < clases.size(); ++i)
    anchos[i] = std::max(clases[i].suelo, int(std::floor(apretadas[i] * parte)));
  return {anchos, total(apretadas)};
}

// The pixels of a box `mm` millimetres wide (none when it has no width).
int PixelesDe(double mm) { return mm > 0 ? int(std::floor(mm / 25.4 * 96.0 + 1e-6)) : 0; }

// A grades grid whose box is too narrow for its grades: the box (mm), the size its fonts came
// down to, and the most width a card of the run needed (pixels).
struct RejillaEstrecha {
  double caja = 0, puntos = 0;
  int necesario = 0;
};

// What the user is told of such a grid, named as the designer names it: what is wrong, what the
// cards show, and what to do.
QString AvisoEstrecha(const QString& nombre, const RejillaEstrecha& e) {
  const QString puntos = core::formatNumberTrimmed(e.puntos, 2);
  const int mm = int(std::ceil(e.necesario * 25.4 / 96.0 - 1e-6));
  return u("La rejilla de notas%1 es demasiado estrecha: mide %2 mm y, aun con la letra reducida "
           "a %3 puntos (lo menos que admite), sus notas no caben en sus casillas ni abreviadas; "
           "se imprimen cortadas por el borde de la casilla. Ensanche la rejilla en el diseñador "
           "hasta %4 mm por lo menos, o imprima menos evaluaciones o columnas de notas.")
      .arg(nombre.isEmpty() ? QString() : u(" «") + nombre + u("»"), core::formatNumber(e.caja, 0),
           puntos)
      .arg(mm);
}

// A grid of one text column is as wide as the model says, up to its box: its texts wrap.
void TextoEnLaCaja(TQRDesignGridBolet& g, double caja) {
  g.sustituirTamanos(false);
  if (caja > 0) g.LongTextoObs = std::min(g.LongTextoObs, PixelesDe(caja));
}

}  // namespace

struct ContenidoBoletin::Impl {
  Impl(const data::Databases& bases, const SeleccionInforme& seleccion) : datos(bases, seleccion) {}

  // `caja`: the width of each grid's box as drawn, in millimetres.
  // Fills either grid; returns what Notas returns.
  int NotasYObservaciones(const AlumnoBoletin& a, TQRDesignGridBolet* notas,
                          TQRDesignGridBolet* observaciones, double cajaNotas,
                          double cajaObservaciones);
  void Observaciones(TQRDesignGridBolet& g, const AlumnoBoletin& a, double caja);
  // Fills the grades grid; returns the width (pixels) it needed when its box is too narrow for
  // its grades even in their short forms at the smallest size, else 0.
  int Notas(TQRDesignGridBolet& g, const AlumnoBoletin& a, double caja);
  void ObservacionesGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a, double caja);
  void ComentariosGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a, double caja);
  void Grafico(report::Element& grafico, const AlumnoBoletin& a);
  // The widths of the subject, grade and observation columns of a grades or subject
  // observations grid: as wide as the level's texts (subjects, grades and headings) and within
  // the grid's box, `caja` millimetres wide (AnchosEnLaCaja). Returns, for a grades grid too
  // narrow for its grades, the width it needed (pixels); else 0.
  int AjustarColumnas(TQRDesignGridBolet& g, const AlumnoBoletin& a, double caja) const;
  // The subject column of either grid.
  ClaseColumna ColumnaAsignaturas(const TQRDesignGridBolet& g) const;
  // The text of a grade of column `columna` (1..6) in the k-th evaluation.
  QString TextoNota(const TQRDesignGridBolet& g, const AlumnoBoletin& a, const QString& nota,
                    int columna, bool ultima, bool marcas) const;

  DatosBoletin datos;
  mutable AnchosCeldas anchos;
  // The grades grids found too narrow in the run, by name (Avisos).
  QMap<QString, RejillaEstrecha> estrechas;
};

ContenidoBoletin::ContenidoBoletin(const common::ContextoPrincipal& principal,
                                   const SeleccionInforme& seleccion)
    : d_(std::make_unique<Impl>(principal.Bases, seleccion)) {}

ContenidoBoletin::~ContenidoBoletin() = default;

QStringList ContenidoBoletin::Avisos() const {
  QStringList avisos = d_->datos.Avisos();
  for (auto it = d_->estrechas.cbegin(); it != d_->estrechas.cend(); ++it)
    avisos << AvisoEstrecha(it.key(), it.value());
  return avisos;
}

void ContenidoBoletin::Rellenar(std::vector<report::Element>& elementos,
                                const std::function<QVariant(const QString& campo)>& campo) {
  if (d_->datos.Evaluaciones().isEmpty()) return;
  auto texto = [&](const char* nombre) { return RTrim(campo(u(nombre)).toString()); };
  const AlumnoBoletin a{texto("EXPED"), texto("TURNO"), texto("NIVEL"), texto("CURSO"),
                        texto("GRUPO")};

  // The last grid of each kind and the first chart. The grids are filled in copies of their own:
  // the band's copy shares its elements' plug-ins with the model, which must stay as designed.
  std::array<report::Element*, 5> rejillas{};
  report::Element* grafico = nullptr;
  for (report::Element& e : elementos) {
    if (TQRDesignGridBolet* g = rejillaDe(e); g && g->Tag >= 1 && g->Tag <= 4)
      rejillas[size_t(g->Tag)] = &e;
    else if (e.kind == report::ElementKind::BarChart && !grafico)
      grafico = &e;
  }
  std::array<TQRDesignGridBolet*, 5> g{};
  for (size_t tipo = 1; tipo < rejillas.size(); ++tipo)
    if (rejillas[tipo]) {
      auto copia = std::make_shared<TQRDesignGridBolet>(*rejillaDe(*rejillas[tipo]));
      g[tipo] = copia.get();
      rejillas[tipo]->plugin = copia;
    }

  auto caja = [&](int tipo) { return rejillas[size_t(tipo)] ? rejillas[size_t(tipo)]->rect.width() : 0.0; };
  if (g[kRejillaNotas] || g[kRejillaObservaciones]) {
    const int necesario = d_->NotasYObservaciones(a, g[kRejillaNotas], g[kRejillaObservaciones],
                                                  caja(kRejillaNotas), caja(kRejillaObservaciones));
    if (necesario > 0) {
      // Said once for the grid after the run, with the most any card needed.
      RejillaEstrecha& e = d_->estrechas[rejillas[kRejillaNotas]->name];
      e.caja = caja(kRejillaNotas);
      e.puntos = g[kRejillaNotas]->FuenteTexto.size;
      e.necesario = std::max(e.necesario, necesario);
    }
  }
  if (g[kRejillaObsGenerales])
    d_->ObservacionesGenerales(*g[kRejillaObsGenerales], a, caja(kRejillaObsGenerales));
  if (g[kRejillaComGenerales])
    d_->ComentariosGenerales(*g[kRejillaComGenerales], a, caja(kRejillaComGenerales));
  if (grafico) d_->Grafico(*grafico, a);
  // A grid takes the size its rows and columns came to.
  for (size_t tipo = 1; tipo < rejillas.size(); ++tipo)
    if (g[tipo]) rejillas[tipo]->rect.setSize(g[tipo]->tamanoMm());
}

int ContenidoBoletin::Impl::NotasYObservaciones(const AlumnoBoletin& a, TQRDesignGridBolet* notas,
                                                TQRDesignGridBolet* observaciones, double cajaNotas,
                                                double cajaObservaciones) {
  datos.LeerFilasAlumno(a);
  if (observaciones) Observaciones(*observaciones, a, cajaObservaciones);
  return notas ? Notas(*notas, a, cajaNotas) : 0;
}

ClaseColumna ContenidoBoletin::Impl::ColumnaAsignaturas(const TQRDesignGridBolet& g) const {
  const TextosImpresion& t = datos.Textos();
  ClaseColumna k;
  k.cuantas = 1;
  k.dada = g.LongNombreAsig;
  k.suelo = TQRDesignGridBolet::kSueloNombreAsig;
  // Every subject of the level's list, as a subject of an area is written, so that every card of
  // the run has the same columns; and the pupil's pending ones.
  for (const AsignaturaLista& l : datos.Lista())
    k.textos << u("  -") + datos.NombreAsignatura(l.Codigo);
  for (const FilaAlumno& f : datos.Actuales()) k.textos << u("  -") + f.Nombre;
  for (const FilaAlumno& f : datos.Pendientes())
    k.textos << u("(") + f.Curso + u(") ") + f.Nombre;
  k.textos << t.Pendientes;  // the pending heading, emphasised below the title rows
  k.titulos << t.Asignaturas << t.Evaluaciones << t.Pendientes;
  return k;
}

int ContenidoBoletin::Impl::AjustarColumnas(TQRDesignGridBolet& g, const AlumnoBoletin& a,
                                            double caja) const {
  g.sustituirTamanos(false);
  const TextosImpresion& t = datos.Textos();
  const int cajaPx = PixelesDe(caja);
  std::vector<ClaseColumna> clases{ColumnaAsignaturas(g)};
  if (g.Tag == kRejillaObservaciones) {
    // The observations take the room the subjects leave, and wrap when it is little.
    ClaseColumna obs;
    obs.cuantas = 1;
    obs.dada = g.LongTextoObs;
    obs.suelo = TQRDesignGridBolet::kSueloTextoObs;
    obs.titulos << t.Observaciones;
    obs.minima = std::min(g.LongTextoObs, 100);
    clases.push_back(obs);
    const std::vector<int> w = AnchosEnLaCaja(anchos, g, clases, cajaPx).anchos;
    g.LongNombreAsig = w[0];
    g.LongTextoObs = w[1];
    return 0;  // no grades: its words wrap, or are broken, in their cells
  }
  // Grades grid: the subjects, the abbreviated columns of the earlier evaluations (and their
  // recovery), the wide ones of the last evaluation; each evaluation's title over its columns.
  const SeleccionInforme& s = datos.Seleccion();
  const int marcadas = int(std::count(s.Notas.begin(), s.Notas.end(), true));
  const int h = marcadas + (s.Recuperacion ? 1 : 0);
  const int evaluaciones = int(datos.Evaluaciones().size());
  ClaseColumna cortas, largas;
  largas.cuantas = marcadas;
  cortas.cuantas = std::max(0, (evaluaciones - 1) * h);
  cortas.dada = g.LongAbrevNotas;
  largas.dada = g.LongTextoNotas;
  cortas.suelo = TQRDesignGridBolet::kSueloAbrevNotas;
  largas.suelo = TQRDesignGridBolet::kSueloTextoNotas;
  largas.largos << u("Convalidada") << u("Exento/a");
  largas.cortos << u("Cnv") << u("Exe");
  cortas.textos << u("Cnv") << u("Exe");
  for (const CodigoNota& c : datos.NotasNivel(a.Nivel)) {
    largas.largos << c.Descripcion;
    largas.cortos << c.Abreviatura;
    cortas.textos << c.Abreviatura;
  }
  for (const QString& x : t.NotasLargas) largas.titulos << x;
  for (const QString& x : t.NotasCortas) cortas.titulos << x;
  cortas.titulos << t.Recuperacion;
  for (int i = 0; i < g.Titulos.size(); ++i) {
    if (i == g.Titulos.size() - 1)
      largas.repartidos << qMakePair(g.Titulos[i], marcadas);
    else
      cortas.repartidos << qMakePair(g.Titulos[i], h);
  }
  clases.push_back(cortas);
  clases.push_back(largas);
  const AnchosColumnas w = AnchosEnLaCaja(anchos, g, clases, cajaPx);
  g.LongNombreAsig = w.anchos[0];
  g.LongAbrevNotas = w.anchos[1];
  g.LongTextoNotas = w.anchos[2];
  return w.necesario;
}

void ContenidoBoletin::Impl::Observaciones(TQRDesignGridBolet& g, const AlumnoBoletin& a,
                                           double caja) {
  const TextosImpresion& t = datos.Textos();
  AjustarColumnas(g, a, caja);
  const int n = int(datos.Actuales().size() + datos.Pendientes().size());
  // The pending heading is written whenever the option is ticked, pending subjects or not: the
  // grid is made tall enough for it then.
  DimensionarRejilla(g, n + 1, 2, 0, datos.Seleccion().Pendientes);
  vaciar(g);
  PonerCelda(g, 0, kEstiloNormal, t.Asignaturas, 0);
  PonerCelda(g, 1, kEstiloNormal, t.Observaciones, 0);
  int r = 1;
  for (const FilaAlumno& f : datos.Actuales()) {
    PonerCelda(g, 0, f.Estilo, f.Nombre, r);
    QString texto = datos.TextoObservacion(f.Observacion);
    if (f.Observacion == QLatin1String("Cnv")) texto = u("Convalidada");
    if (f.Observacion == QLatin1String("Exe")) texto = u("Exento/a");
    PonerCelda(g, 1, kEstiloNormal, texto, r);
    ++r;
  }
  if (!datos.Seleccion().Pendientes) return;
  PonerCelda(g, 0, kEstiloArea, t.Pendientes, r++);
  for (const FilaAlumno& f : datos.Pendientes()) {
    PonerCelda(g, 0, kEstiloNormal, u("(") + f.Curso + u(")") + f.Nombre, r);
    PonerCelda(g, 1, kEstiloNormal, datos.TextoObservacion(f.Observacion), r);
    ++r;
  }
}

QString ContenidoBoletin::Impl::TextoNota(const TQRDesignGridBolet& g, const AlumnoBoletin& a,
                                          const QString& nota, int columna, bool ultima,
                                          bool marcas) const {
  // The last evaluation's grade in full, unless a word of it is wider than its column in the
  // grid's font: then in its short form, which the earlier evaluations print.
  auto largo = [&](const QString& texto, const QString& corto) {
    for (const QString& palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (anchos.en(g.FuenteTexto)(palabra) > g.LongTextoNotas) return corto;
    return texto;
  };
  if (marcas && nota == QLatin1String("Cnv")) return ultima ? largo(u("Convalidada"), nota) : nota;
  if (marcas && nota == QLatin1String("Exe")) return ultima ? largo(u("Exento/a"), nota) : nota;
  const CodigoNota* codigo = datos.Nota(a.Nivel, columna, nota);
  if (!codigo) return nota;
  return ultima ? largo(codigo->Descripcion, codigo->Abreviatura) : codigo->Abreviatura;
}

int ContenidoBoletin::Impl::Notas(TQRDesignGridBolet& g, const AlumnoBoletin& a, double caja) {
  const TextosImpresion& t = datos.Textos();
  const SeleccionInforme& s = datos.Seleccion();
  const QStringList& evaluaciones = datos.Evaluaciones();
  const int marcadas = int(std::count(s.Notas.begin(), s.Notas.end(), true));
  const int h = marcadas + (s.Recuperacion ? 1 : 0);  // columns of one evaluation

  g.Titulos.clear();
  g.PosTitulos.clear();
  const bool conPendientes = s.Pendientes && datos.HayPendientes();
  const int n = int(datos.Actuales().size() + datos.Pendientes().size()) + (conPendientes ? 1 : 0);
  int p = 1;
  for (int k = 0; k < evaluaciones.size(); ++k) {
    const bool ultima = k == evaluaciones.size() - 1;
    const QString titulo = datos.TituloEvaluacion(a.Nivel, evaluaciones[k]);
    g.Titulos << (ultima ? titulo : Left(titulo, 5));
    g.PosTitulos << QString::number(p);
    p += h;
  }
  if (s.Recuperacion) p -= 1;  // the last evaluation has no recovery column
  const int necesario = AjustarColumnas(g, a, caja);
  DimensionarRejilla(g, n + 2, p, marcadas);
  vaciar(g);

  PonerCelda(g, 0, kEstiloNormal, t.Evaluaciones, 0);
  PonerCelda(g, 0, kEstiloNormal, t.Asignaturas, 1);
  for (int i = 0; i < g.Titulos.size(); ++i)
    // Without a grade column an evaluation has no column to stand over.
    if (!g.Titulos[i].isEmpty() && g.PosTitulos[i].toInt() < g.Columns)
      PonerCelda(g, g.PosTitulos[i].toInt(), kEstiloNormal, g.Titulos[i], 0);

  // Where column c (1..6) of the k-th evaluation stands; -1 when it is not printed.
  auto columnaDe = [&](int k, int c) {
    const int base = k * h + 1;
    if (c == 6) return s.Recuperacion ? base + marcadas : -1;
    if (!s.Notas[size_t(c - 1)]) return -1;
    return base + int(std::count(s.Notas.begin(), s.Notas.begin() + (c - 1), true));
  };
  for (int k = 0; k < evaluaciones.size(); ++k) {
    const bool ultima = k == evaluaciones.size() - 1;
    for (int c = 1; c <= 5; ++c)
      if (const int col = columnaDe(k, c); col >= 0)
        PonerCelda(g, col, kEstiloNormal,
                   ultima ? t.NotasLargas[size_t(c - 1)] : t.NotasCortas[size_t(c - 1)], 1);
    if (!ultima && s.Recuperacion) PonerCelda(g, columnaDe(k, 6), kEstiloNormal, t.Recuperacion, 1);
  }

  // The grades of one row; `pendiente`: a pending subject, whose recovery always counts and
  // whose "Cnv" and "Exe" stay as they are.
  auto notas = [&](const FilaAlumno& f, int r, bool pendiente) {
    for (int k = 0; k < evaluaciones.size(); ++k) {
      const bool ultima = k == evaluaciones.size() - 1;
      const bool recuperacion = pendiente ? evaluaciones[k] != datos.UltimaEvaluacion() : !ultima;
      for (int c = 1; c <= 6; ++c) {
        const int col = columnaDe(k, c);
        if (col < 0 || (c == 6 && !recuperacion)) continue;
        const QString nota = AllTrim(f.Notas[size_t(k)][size_t(c - 1)]);
        if (!nota.isEmpty())
          PonerCelda(g, col, kEstiloNormal, TextoNota(g, a, nota, c, ultima, !pendiente), r);
      }
    }
  };
  int r = 2;
  for (const FilaAlumno& f : datos.Actuales()) {
    PonerCelda(g, 0, f.Estilo, f.Nombre + f.Curso, r);
    notas(f, r++, false);
  }
  if (conPendientes) {
    PonerCelda(g, 0, kEstiloArea, t.Pendientes, r++);
    for (const FilaAlumno& f : datos.Pendientes()) {
      PonerCelda(g, 0, kEstiloNormal, u("(") + f.Curso + u(") ") + f.Nombre, r);
      notas(f, r++, true);
    }
  }
  return necesario;
}

void ContenidoBoletin::Impl::ObservacionesGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a,
                                                    double caja) {
  TextoEnLaCaja(g, caja);
  DimensionarRejilla(g, 5, 1);
  vaciar(g);
  PonerCelda(g, 0, kEstiloNormal, datos.Textos().ObsGenerales, 0);
  const auto textos = datos.ObservacionesGenerales(a);
  if (!textos) return;
  int r = 1;
  for (const QString& t : *textos) PonerCelda(g, 0, kEstiloNormal, t, r++);
}

void ContenidoBoletin::Impl::ComentariosGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a,
                                                  double caja) {
  TextoEnLaCaja(g, caja);  // a text width below its floor counts as the default one
  const auto trozos = datos.Comentarios(a, CaracteresPorLinea(g));
  const int filas = trozos ? int(trozos->size()) : 1;
  DimensionarRejilla(g, std::max(filas, 4) + 1, 1);
  vaciar(g);
  PonerCelda(g, 0, kEstiloNormal, datos.Textos().ComGenerales, 0);
  if (!trozos) return;
  int r = 1;
  for (const QString& t : *trozos) PonerCelda(g, 0, kEstiloNormal, t, r++);
}

void ContenidoBoletin::Impl::Grafico(report::Element& grafico, const AlumnoBoletin& a) {
  const std::vector<FilaAlumno> filas = datos.FilasGrafico(a);
  // The group's averages in the first series and the pupil's grades in the second; a chart
  // drawn without them gets them.
  auto& series = grafico.chartSeries;
  if (series.empty()) series.push_back({u("Media del grupo"), QColor(), {}});
  if (series.size() < 2) series.push_back({u("Alumno/a"), QColor(), {}});
  auto& grupo = series[0].bars;
  auto& alumno = series[1].bars;
  grupo.clear();
  alumno.clear();
  int puntuan = 0;
  double sumaGrupo = 0, sumaAlumno = 0;
  for (size_t j = 0; j < filas.size(); ++j) {
    const FilaAlumno& f = filas[j];
    const QString etiqueta =
        f.Estilo == kEstiloArea ? datos.Textos().Area + u(" ") + f.Nombre : f.Nombre;
    const double posicion = 20.0 - double(j);
    grupo.push_back({etiqueta, posicion, f.MediaGrupo});
    alumno.push_back({etiqueta, posicion, f.ValorAlumno});
    if (f.Puntua) {
      ++puntuan;
      sumaGrupo += f.MediaGrupo;
      sumaAlumno += f.ValorAlumno;
    }
  }
  // Without a subject that scores there is no average to show.
  if (puntuan == 0) return;
  const double posicion = 19.0 - double(filas.size());
  grupo.push_back({u("Media"), posicion, sumaGrupo / puntuan});
  alumno.push_back({u("Media"), posicion, sumaAlumno / puntuan});
}

}  // namespace tav::designer
