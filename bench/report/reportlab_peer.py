# The peer of report_bench: the same 2,000-page listing of pupils written with reportlab's canvas
# (python3-reportlab), in the font the engine's "Arial" resolves to here, embedded as a subset as
# Qt embeds it. Prints "<pages> <cpu seconds> <peak MiB>": the CPU time (user + system) of
# making the PDF, imports and font loading left out as the engine's warm-up leaves them out.
#   python3 reportlab_peer.py OUT.pdf PAGES FONT.ttf
import resource
import sys
import time
from datetime import date, timedelta

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas


def cpu():
    r = resource.getrusage(resource.RUSAGE_SELF)
    return r.ru_utime + r.ru_stime


def main():
    out, pages, font = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    pdfmetrics.registerFont(TTFont("Sans", font))
    row_height = 5
    per_page = int((297 - 20 - 8 - 6 - 6) / row_height)
    rows = pages * per_page
    top = A4[1]

    def text(c, x, y, t, right=False, width=0):
        # y is the top of a 5 mm line, as in the engine; the baseline sits 4 mm lower.
        if right:
            c.drawRightString((10 + x + width) * mm, top - (y + 4) * mm, t)
        else:
            c.drawString((10 + x) * mm, top - (y + 4) * mm, t)

    start = cpu()
    c = canvas.Canvas(out, pagesize=A4)
    row = 0
    first = date(2010, 1, 1)
    for page in range(1, pages + 1):
        c.setFont("Sans", 10)
        text(c, 0, 10, "Listado de alumnos")
        for t, x in (("Exp.", 0), ("Nombre", 15), ("Curso", 95), ("Nacimiento", 120), ("Nota", 150)):
            text(c, x, 18, t)
        y = 24
        for _ in range(per_page):
            if row >= rows:
                break
            text(c, 0, y, str(row + 1))
            text(c, 15, y, "Apellido%d Muñoz, Íñigo" % row)
            text(c, 95, y, "%dº ESO" % (1 + row % 4))
            text(c, 120, y, (first + timedelta(days=row % 3000)).strftime("%d/%m/%Y"))
            text(c, 150, y, ("%.2f" % ((row % 100) / 10.0)).replace(".", ","), right=True, width=20)
            row += 1
            y += row_height
        text(c, 120, 297 - 16, "Página %d de %d" % (page, pages), right=True, width=70)
        c.showPage()
    c.save()
    used = cpu() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
    print("%d %.3f %.2f" % (pages, used, peak))


if __name__ == "__main__":
    main()
