#!/usr/bin/env python3
"""Draws the frame times of velkaron-bench as an SVG chart.

Reads Google Benchmark JSON (velkaron-bench --benchmark_out=FILE --benchmark_out_format=json, or
--benchmark_format=json on stdout) and draws, for every benchmark that reports the median_us and
p99_us counters, a bar to its median with a mark at its 99th percentile, against the surface floor
and the frame budgets. Standard library only.

    scripts/plot_frames.py bench.json -o docs/frame-times.svg [--markdown]
"""

import argparse
import json
import math
import sys
from xml.sax.saxutils import escape

# Shown in this order and with these labels; anything else with the counters follows under its name.
LABELS = {
    "BM_SurfaceFloor": "Floor: clear + copy 632\u00d7476",
    "BM_TitleScreenFrame": "Title screen",
    "BM_PlayFrame": "Early play",
    "BM_HiScoreViewFrame": "High-score view (10 rows)",
    "BM_BusiestPlayFrameSpread": "Busiest play frame",
}
MEDIAN_BUDGET_US = 500
P99_BUDGET_US = 1000


def load_rows(path):
    with sys.stdin if path == "-" else open(path, encoding="utf-8") as f:
        data = json.load(f)
    rows = []
    for bench in data.get("benchmarks", []):
        if bench.get("run_type", "iteration") != "iteration" or "error_occurred" in bench:
            continue
        if "median_us" not in bench or "p99_us" not in bench:
            continue
        base = bench.get("run_name", bench["name"]).split("/")[0]
        rows.append(
            {
                "name": base,
                "label": LABELS.get(base, base),
                "median": float(bench["median_us"]),
                "p99": float(bench["p99_us"]),
                "ratio": float(bench.get("ratio_to_floor", 0)),
                "floor": float(bench.get("floor_us", 0)),
                "samples": int(bench.get("samples", bench.get("iterations", 0))),
            }
        )
    order = list(LABELS)
    rows.sort(key=lambda r: order.index(r["name"]) if r["name"] in order else len(order))
    return data.get("context", {}), rows


def nice_step(span):
    raw = span / 6
    magnitude = 10 ** math.floor(math.log10(raw))
    for m in (1, 2, 2.5, 5, 10):
        if m * magnitude >= raw:
            return m * magnitude
    return 10 * magnitude


def svg(context, rows, title):
    width, left, plot_w, top, row_h = 980, 230, 520, 118, 46
    numbers = left + plot_w + 24  # the column of figures right of the plot
    height = top + row_h * len(rows) + 80
    top_value = max([P99_BUDGET_US] + [r["p99"] for r in rows]) * 1.05
    step = nice_step(top_value)
    top_value = math.ceil(top_value / step) * step

    def x(us):
        return left + plot_w * min(us, top_value) / top_value

    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, Arial, sans-serif" font-size="13">',
        f'<rect width="{width}" height="{height}" fill="#ffffff"/>',
        f'<text x="20" y="26" font-size="16" font-weight="bold">{escape(title)}</text>',
        f'<text x="20" y="46" fill="#555">bar: median frame time \u00b7 black mark: 99th percentile \u00b7 '
        "blue dashes: the surface floor timed alongside</text>",
        f'<text x="{numbers}" y="{top - 10}" font-weight="bold">median / p99 \u00b7 \u00d7 floor</text>',
    ]
    axis_bottom = top + row_h * len(rows)

    tick = 0.0
    while tick <= top_value + 1e-9:
        tx = x(tick)
        out.append(f'<line x1="{tx:.1f}" y1="{top - 4}" x2="{tx:.1f}" y2="{axis_bottom}" stroke="#e4e4e4"/>')
        out.append(f'<text x="{tx:.1f}" y="{axis_bottom + 18}" text-anchor="middle" fill="#444">{tick:g}</text>')
        tick += step
    out.append(
        f'<text x="{left + plot_w / 2:.1f}" y="{axis_bottom + 40}" text-anchor="middle" fill="#444">'
        "frame time, \u00b5s</text>"
    )

    marks = [(MEDIAN_BUDGET_US, "#d08000", f"median budget {MEDIAN_BUDGET_US} \u00b5s", "6 4")]
    marks.append((P99_BUDGET_US, "#c02020", f"p99 budget {P99_BUDGET_US} \u00b5s", "6 4"))
    for n, (value, colour, name, dash) in enumerate(marks):
        mx = x(value)
        label_y = top - 30 + 13 * n - 13
        out.append(
            f'<line x1="{mx:.1f}" y1="{label_y + 4}" x2="{mx:.1f}" y2="{axis_bottom}" stroke="{colour}" '
            f'stroke-width="1.5" stroke-dasharray="{dash}"/>'
        )
        out.append(f'<text x="{mx + 4:.1f}" y="{label_y}" fill="{colour}" font-size="12">{escape(name)}</text>')

    for i, r in enumerate(rows):
        mid = top + i * row_h + row_h / 2
        is_floor = r["name"] == "BM_SurfaceFloor"
        fill = "#9db8e0" if is_floor else "#4a8f4a"
        out.append(f'<text x="{left - 10}" y="{mid + 4:.1f}" text-anchor="end">{escape(r["label"])}</text>')
        out.append(
            f'<rect x="{left}" y="{mid - 11:.1f}" width="{x(r["median"]) - left:.1f}" height="22" fill="{fill}"/>'
        )
        if r["floor"] and not is_floor:  # the floor timed in the same run, just before
            fx = x(r["floor"])
            out.append(
                f'<line x1="{fx:.1f}" y1="{mid - 15:.1f}" x2="{fx:.1f}" y2="{mid + 15:.1f}" stroke="#2060c0" '
                'stroke-width="2" stroke-dasharray="3 2"/>'
            )
        px = x(r["p99"])
        out.append(f'<line x1="{x(r["median"]):.1f}" y1="{mid:.1f}" x2="{px:.1f}" y2="{mid:.1f}" stroke="#222"/>')
        out.append(
            f'<line x1="{px:.1f}" y1="{mid - 11:.1f}" x2="{px:.1f}" y2="{mid + 11:.1f}" stroke="#222" stroke-width="3"/>'
        )
        note = f'{r["median"]:.0f} / {r["p99"]:.0f} \u00b5s'
        if not is_floor and r["ratio"]:
            note += f' \u00b7 {r["ratio"]:.2f}\u00d7'
        out.append(f'<text x="{numbers}" y="{mid + 4:.1f}" fill="#222">{escape(note)}</text>')

    foot = f'velkaron-bench, Release; {context.get("num_cpus", "?")} \u00d7 {context.get("mhz_per_cpu", "?")} MHz'
    if context.get("load_avg"):
        foot += f'; load average {context["load_avg"][0]:.2f}'
    if context.get("date"):
        foot += f'; {context["date"]}'
    out.append(f'<text x="20" y="{height - 10}" fill="#777" font-size="11">{escape(foot)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def markdown(rows):
    lines = ["| scene | median | p99 | floor alongside | median / floor | frames timed |"]
    lines.append("|---|---:|---:|---:|---:|---:|")
    for r in rows:
        ms = lambda us: f"{us / 1000:.3f} ms"  # noqa: E731
        lines.append(
            f'| {r["label"]} | {ms(r["median"])} | {ms(r["p99"])} | {ms(r["floor"])} | {r["ratio"]:.2f} | {r["samples"]} |'
        )
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json", help="Google Benchmark JSON output, or - for stdin")
    parser.add_argument("-o", "--output", default="docs/frame-times.svg", help="the SVG to write")
    parser.add_argument("--title", default="Velkaron frame times: Release build, headless services")
    parser.add_argument("--markdown", action="store_true", help="also print the figures as a Markdown table")
    args = parser.parse_args()

    context, rows = load_rows(args.json)
    if not rows:
        sys.exit("no benchmark in the JSON reports median_us and p99_us")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(svg(context, rows, args.title))
    if args.markdown:
        sys.stdout.write(markdown(rows))


if __name__ == "__main__":
    main()
