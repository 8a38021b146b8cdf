#!/usr/bin/env python3
# scaling_table.py RECORDS: the tables of bench/ormasim/run --scaling from its records: per
# run a line "run SIZE METHOD EQUATIONS ELAPSED MAXRSS_KB LOAD_AT_START LOAD_AT_END" followed
# by that run's ormasim_bench lines (none for the servants' runs). Medians over the runs of a
# size.
import collections
import math
import statistics
import sys

PHASES = ['formulas', 'assembly', 'LU', 'solves', 'backsolves', 'updates', 'rest:start', 'rest:steps', 'rest:end']
METHODS = {'johansen': 'Johansen', 'gragg': 'Gragg 2-4-6'}


def number(x):
    if x >= 100:
        return '%.0f' % x
    if x >= 10:
        return '%.1f' % x
    if x >= 1:
        return '%.2f' % x
    return '%.2g' % x


def span(values, show=number):
    low, high = min(values), max(values)
    return show(low) if show(low) == show(high) else '%s - %s' % (show(low), show(high))


def read(path):
    runs = []
    for line in open(path):
        w = line.split()
        if w[0] == 'run':
            runs.append({'size': w[1], 'method': w[2], 'equations': int(w[3]), 'elapsed': float(w[4]),
                         'rss': int(w[5]) / 1024.0, 'load': [float(w[6]), float(w[7])], 'phase': {}})
        elif len(w) == 5 and w[2][0].isdigit():
            runs[-1]['phase'][w[1]] = (float(w[2]), float(w[4].rstrip('%')))
    return runs


def slope(points):
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(t) for _, t in points]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


def main():
    runs = read(sys.argv[1])
    sizes = list(dict.fromkeys(r['size'] for r in runs))
    by = collections.defaultdict(list)
    for r in runs:
        by[r['size'], r['method']].append(r)

    def median(size, method, value):
        return statistics.median(value(r) for r in by[size, method])

    equations = {s: by[s, 'johansen'][0]['equations'] for s in sizes}
    print('== scaling: median over the runs of each size; elapsed and peak memory (max RSS) of the process,')
    print('   the LU share of the wall, the load average (1 minute) as the runs started and ended')
    print('| lands x goods | condensed equations | runs | load | Johansen (s) | max RSS (MB) | LU |'
          ' Gragg 2-4-6 (s) | max RSS (MB) | LU |')
    print('|---|---|---|---|---|---|---|---|---|---|')
    for s in sizes:
        counts = sorted({len(by[s, m]) for m in METHODS})
        cells = [s.replace('x', ' x '), str(equations[s]), ' - '.join(map(str, counts)),
                 span([x for m in METHODS for r in by[s, m] for x in r['load']])]
        for m in METHODS:
            cells += [number(median(s, m, lambda r: r['elapsed'])), '%.0f' % median(s, m, lambda r: r['rss']),
                      '%.1f %%' % median(s, m, lambda r: r['phase']['LU'][1])]
        print('| ' + ' | '.join(cells) + ' |')

    for m, title in METHODS.items():
        print('\n== %s: seconds per phase over the run (median)' % title)
        print('| lands x goods | ' + ' | '.join(PHASES) + ' |')
        print('|---|' + '---|' * len(PHASES))
        for s in sizes:
            cells = [number(median(s, m, lambda r, p=p: r['phase'][p][0])) for p in PHASES]
            print('| %s | %s |' % (s.replace('x', ' x '), ' | '.join(cells)))

    if len(sizes) > 1:
        print('\n== fitted exponent b of time = a * (condensed equations)^b, least squares on the logs')
        print('| sizes | Johansen | Gragg 2-4-6 | LU in Johansen | LU in Gragg 2-4-6 |')
        print('|---|---|---|---|---|')
        for chosen in [sizes, sizes[1:]] if len(sizes) > 2 else [sizes]:
            cells = []
            for m in METHODS:
                cells.append(slope([(equations[s], median(s, m, lambda r: r['elapsed'])) for s in chosen]))
            for m in METHODS:
                cells.append(slope([(equations[s], median(s, m, lambda r: r['phase']['LU'][0])) for s in chosen]))
            print('| %s to %s | %s |' % (chosen[0].replace('x', ' x '), chosen[-1].replace('x', ' x '),
                                          ' | '.join('%.2f' % c for c in cells)))

    servants = [s for s in sizes if by[s, 'servants']]
    for s in servants:
        one = [r['elapsed'] for r in by[s, 'gragg']]
        two = [r['elapsed'] for r in by[s, 'servants']]
        print('\n== servants at %s, Gragg 2-4-6, elapsed (s)' % s.replace('x', ' x '))
        print('| one process | load | master and two servants | load | ratio of the medians |')
        print('|---|---|---|---|---|')
        print('| %s | %s | %s | %s | %.2f |' % (span(one), span([x for r in by[s, 'gragg'] for x in r['load']]),
                                               span(two), span([x for r in by[s, 'servants'] for x in r['load']]),
                                               statistics.median(two) / statistics.median(one)))


main()
