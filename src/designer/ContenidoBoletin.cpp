#include "ContenidoBoletin.h"

#include <algorithm>

#include "DatosBoletin.h"
#include "TQRDesignGridBolet.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"

namespace tav::designer {

using common::Clipper::AllTrim;
using common::Clipper::Left;
using common::Clipper::RTrim;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TQRDesignGridBolet* rejillaDe(report::Element& e) {
  if (e.kind != report::ElementKind::Plugin) return nullptr;
  return dynamic_cast<TQRDesignGridBolet*>(e.plugin.get());
}

// Empties every cell of the grid as it now stands.
void vaciar(TQRDesignGridBolet& g) {
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Columns; ++c) PonerCelda(g, c, kEstiloNormal, QString(), r);
}

}  // namespace

struct ContenidoBoletin::Impl {
  Impl(const data::Databases& bases, const SeleccionInforme& seleccion) : datos(bases, seleccion) {}

  void NotasYObservaciones(const AlumnoBoletin& a, TQRDesignGridBolet* notas,
                           TQRDesignGridBolet* observaciones);
  void Observaciones(TQRDesignGridBolet& g, const AlumnoBoletin& a);
  void Notas(TQRDesignGridBolet& g, const AlumnoBoletin& a);
  void ObservacionesGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a);
  void ComentariosGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a);
  void Grafico(report::Element& grafico, const AlumnoBoletin& a);
  // The column widths the model leaves unset become those of the level's longest texts, so that
  // no subject nor grade is cut; never narrower than the usual ones.
  void AnchosDelNivel(TQRDesignGridBolet& g, const AlumnoBoletin& a) const;
  // The text of a grade of column `columna` (1..6) in the k-th evaluation.
  QString TextoNota(const AlumnoBoletin& a, const QString& nota, int columna, bool ultima,
                    bool marcas) const;

  DatosBoletin datos;
};

ContenidoBoletin::ContenidoBoletin(const common::ContextoPrincipal& principal,
                                   const SeleccionInforme& seleccion)
    : d_(std::make_unique<Impl>(principal.Bases, seleccion)) {}

ContenidoBoletin::~ContenidoBoletin() = default;

QStringList ContenidoBoletin::Avisos() const { return d_->datos.Avisos(); }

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

  if (g[kRejillaNotas] || g[kRejillaObservaciones])
    d_->NotasYObservaciones(a, g[kRejillaNotas], g[kRejillaObservaciones]);
  if (g[kRejillaObsGenerales]) d_->ObservacionesGenerales(*g[kRejillaObsGenerales], a);
  if (g[kRejillaComGenerales]) d_->ComentariosGenerales(*g[kRejillaComGenerales], a);
  if (grafico) d_->Grafico(*grafico, a);
  // A grid takes the size its rows and columns came to.
  for (size_t tipo = 1; tipo < rejillas.size(); ++tipo)
    if (g[tipo]) rejillas[tipo]->rect.setSize(g[tipo]->tamanoMm());
}

void ContenidoBoletin::Impl::NotasYObservaciones(const AlumnoBoletin& a, TQRDesignGridBolet* notas,
                                                 TQRDesignGridBolet* observaciones) {
  datos.LeerFilasAlumno(a);
  if (observaciones) Observaciones(*observaciones, a);
  if (notas) Notas(*notas, a);
}

void ContenidoBoletin::Impl::AnchosDelNivel(TQRDesignGridBolet& g, const AlumnoBoletin& a) const {
  const TQRDesignGridBolet dado = g;
  g.sustituirTamanos(false);
  const TextosImpresion& t = datos.Textos();
  auto ancho = [](const report::FontSpec& f, const QStringList& textos) {
    int w = 0;
    for (const QString& x : textos) w = std::max(w, AnchoCelda(f, x.trimmed()));
    return w;
  };
  QStringList asignaturas{t.Asignaturas, t.Evaluaciones, t.Pendientes};
  for (const AsignaturaLista& l : datos.Lista())
    asignaturas << datos.NombreAsignatura(l.Codigo) + u("  -");
  for (const FilaAlumno& f : datos.Pendientes())
    asignaturas << u("(") + f.Curso + u(")") + f.Nombre;
  QStringList largas{u("Convalidada"), u("Exento/a")}, cortas{u("Cnv"), u("Exe")};
  for (const CodigoNota& c : datos.NotasNivel(a.Nivel)) {
    largas << c.Descripcion;
    cortas << c.Abreviatura;
  }
  for (const QString& x : t.NotasLargas) largas << x;
  for (const QString& x : t.NotasCortas) cortas << x;
  if (dado.LongNombreAsig < 10)
    g.LongNombreAsig = std::max(g.LongNombreAsig, ancho(g.FuenteTexto, asignaturas));
  if (dado.LongTextoNotas < 10)
    g.LongTextoNotas = std::max(g.LongTextoNotas, ancho(g.FuenteTexto, largas));
  if (dado.LongAbrevNotas < 5)
    g.LongAbrevNotas = std::max(g.LongAbrevNotas, ancho(g.FuenteTexto, cortas));
}

void ContenidoBoletin::Impl::Observaciones(TQRDesignGridBolet& g, const AlumnoBoletin& a) {
  const TextosImpresion& t = datos.Textos();
  AnchosDelNivel(g, a);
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

QString ContenidoBoletin::Impl::TextoNota(const AlumnoBoletin& a, const QString& nota, int columna,
                                          bool ultima, bool marcas) const {
  if (marcas && nota == QLatin1String("Cnv")) return ultima ? u("Convalidada") : nota;
  if (marcas && nota == QLatin1String("Exe")) return ultima ? u("Exento/a") : nota;
  const CodigoNota* codigo = datos.Nota(a.Nivel, columna, nota);
  if (!codigo) return nota;
  return ultima ? codigo->Descripcion : codigo->Abreviatura;
}

void ContenidoBoletin::Impl::Notas(TQRDesignGridBolet& g, const AlumnoBoletin& a) {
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
  AnchosDelNivel(g, a);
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
          PonerCelda(g, col, kEstiloNormal, TextoNota(a, nota, c, ultima, !pendiente), r);
      }
    }
  };
  int r = 2;
  for (const FilaAlumno& f : datos.Actuales()) {
    PonerCelda(g, 0, f.Estilo, f.Nombre + f.Curso, r);
    notas(f, r++, false);
  }
  if (!conPendientes) return;
  PonerCelda(g, 0, kEstiloArea, t.Pendientes, r++);
  for (const FilaAlumno& f : datos.Pendientes()) {
    PonerCelda(g, 0, kEstiloNormal, u("(") + f.Curso + u(") ") + f.Nombre, r);
    notas(f, r++, true);
  }
}

void ContenidoBoletin::Impl::ObservacionesGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a) {
  DimensionarRejilla(g, 5, 1);
  vaciar(g);
  PonerCelda(g, 0, kEstiloNormal, datos.Textos().ObsGenerales, 0);
  const auto textos = datos.ObservacionesGenerales(a);
  if (!textos) return;
  int r = 1;
  for (const QString& t : *textos) PonerCelda(g, 0, kEstiloNormal, t, r++);
}

void ContenidoBoletin::Impl::ComentariosGenerales(TQRDesignGridBolet& g, const AlumnoBoletin& a) {
  g.sustituirTamanos(false);  // a text width below its floor counts as the default one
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
