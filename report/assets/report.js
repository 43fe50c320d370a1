// The report's page: a play's timeline of interpreters, its switches and variables, and what it
// told; or lint's findings. Everything it shows comes from the data inside the page.
const VeskReport = (() => {
  'use strict';
  const kColours = { ran: '#2f80ed', wait: '#c9d3df', window: '#f2a33a', movement: '#9b8cd9', scene: '#3fa66b',
                     key: '#e8d44d', held: '#e59aa0' };
  const kWords = { ran: 'ran lines', wait: 'waited', window: 'window open', movement: 'waited for movement',
                   scene: 'scene', key: 'waited for a key', held: "held by another list's window" };
  const errors = [];
  window.addEventListener('error', (e) => errors.push(String(e.message)));
  const consoleError = console.error.bind(console);
  console.error = (...args) => { errors.push(args.map(String).join(' ')); consoleError(...args); };

  function el(tag, attrs, ...children) {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (k === 'onclick') node.addEventListener('click', v); else node.setAttribute(k, v);
    }
    for (const c of children) node.append(c instanceof Node ? c : document.createTextNode(String(c)));
    return node;
  }
  function facts(pairs) {
    const dl = el('dl', { class: 'facts' });
    for (const [k, v] of pairs) dl.append(el('dt', {}, k), el('dd', {}, v));
    return dl;
  }

  // ---- a play ----
  function play(data) {
    const h = data.header;
    const head = document.getElementById('head');
    head.append(el('h1', {}, 'Play of ' + h.game), facts([
      ['Code page', h.codepage], ['Start', h.start], ['Frames played', h.frames + ' (' + (h.frames / 60).toFixed(1) + ' s)'],
      ['Findings', h.findings], ['Boxes', h.boxes], ['Failed assertions', h.failed],
      ['Options', h.options.length ? h.options.join(' ') : 'none']]));
    const timeline = new Timeline(data);
    values(data, timeline);
    happenings(data, timeline);
    if (location.hash === '#selftest') selfTest(data, timeline);
  }

  class Timeline {
    constructor(data) {
      this.data = data;
      this.box = document.getElementById('timeline');
      this.canvas = document.getElementById('tl');
      this.details = document.getElementById('details');
      this.tip = el('div', { id: 'tip' });
      this.box.append(this.tip);
      this.labelWidth = 280;
      this.rowHeight = 18;
      this.top = 24;  // the markers' strip
      // Rows: the foreground first, then the common events, then each map's pages under its name.
      const order = data.rows.map((r, i) => i).sort((a, b) => {
        const ra = data.rows[a], rb = data.rows[b];
        const rank = (r) => (r.group === '' ? 0 : r.group === 'Parallel common events' ? 1 : 2);
        return rank(ra) - rank(rb) || ra.group.localeCompare(rb.group) || a - b;
      });
      this.layout = [];  // {row, group} in drawing order
      let group = null;
      for (const i of order) {
        const r = data.rows[i];
        if (r.group !== '' && r.group !== group) this.layout.push({ group: r.group });
        group = r.group;
        this.layout.push({ row: i });
      }
      this.rowY = new Map();
      this.layout.forEach((item, i) => { if (item.row !== undefined) this.rowY.set(item.row, this.top + i * this.rowHeight); });
      this.spansByRow = new Map();
      for (const s of data.spans) {
        if (!this.spansByRow.has(s[0])) this.spansByRow.set(s[0], []);
        this.spansByRow.get(s[0]).push(s);
      }
      this.last = Math.max(1, data.header.frames, ...data.spans.map((s) => s[2]));
      this.from = 0;
      this.to = this.last + 1;
      this.legend();
      this.resize();
      window.addEventListener('resize', () => this.resize());
      this.bind();
      const t0 = performance.now();
      this.draw();
      document.body.dataset.drawnMs = String(Math.round(performance.now()));
      document.body.dataset.drawMs = String(Math.round(performance.now() - t0));
    }
    legend() {
      const legend = document.getElementById('legend');
      for (const [k, c] of Object.entries(kColours)) legend.append(el('span', {}, el('i', { style: 'background:' + c }), kWords[k]));
      legend.append(el('span', {}, el('i', { style: 'background:#b3261e' }), 'finding'),
                    el('span', {}, el('i', { style: 'background:#1760c2' }), 'transfer'),
                    el('span', {}, el('i', { style: 'background:#e4e7eb' }), 'screen still'));
    }
    resize() {
      const width = Math.max(600, this.box.clientWidth);
      const height = this.top + this.layout.length * this.rowHeight + 8;
      const ratio = window.devicePixelRatio || 1;
      this.canvas.width = width * ratio;
      this.canvas.height = height * ratio;
      this.canvas.style.width = width + 'px';
      this.canvas.style.height = height + 'px';
      this.width = width;
      this.height = height;
      this.ratio = ratio;
      this.draw();
    }
    x(frame) { return this.labelWidth + ((frame - this.from) / (this.to - this.from)) * (this.width - this.labelWidth); }
    frameAt(x) { return this.from + ((x - this.labelWidth) / (this.width - this.labelWidth)) * (this.to - this.from); }
    draw() {
      if (!this.width) return;
      const g = this.canvas.getContext('2d');
      g.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
      g.clearRect(0, 0, this.width, this.height);
      g.font = '12px system-ui, sans-serif';
      g.textBaseline = 'middle';
      const plotLeft = this.labelWidth;
      // The screen's still frames, behind everything.
      g.fillStyle = '#e4e7eb';
      for (const [frame, frames] of this.data.stills) {
        const x0 = Math.max(plotLeft, this.x(frame)), x1 = this.x(frame + frames);
        if (x1 > x0) g.fillRect(x0, this.top, x1 - x0, this.height - this.top);
      }
      this.drawnRows = 0;
      this.hits = [];
      this.layout.forEach((item, i) => {
        const y = this.top + i * this.rowHeight;
        if (item.group !== undefined) {
          g.fillStyle = '#5b6673';
          g.fillText(item.group, 4, y + this.rowHeight / 2);
          return;
        }
        ++this.drawnRows;
        g.fillStyle = i % 2 ? '#f3f5f7' : '#ffffff';
        g.fillRect(plotLeft, y, this.width - plotLeft, this.rowHeight);
        const row = this.data.rows[item.row];
        g.fillStyle = '#1d232b';
        g.save();
        g.beginPath();
        g.rect(0, y, plotLeft - 6, this.rowHeight);
        g.clip();
        g.fillText((row.group !== '' ? '  ' : '') + row.name, 4, y + this.rowHeight / 2);
        g.restore();
        let drawnTo = -1;
        for (const s of this.spansByRow.get(item.row) || []) {
          if (s[2] + 1 < this.from || s[1] > this.to) continue;
          const x0 = Math.max(plotLeft, this.x(s[1])), x1 = Math.min(this.width, this.x(s[2] + 1));
          const w = Math.max(1, x1 - x0);
          this.hits.push([x0, y + 2, w, this.rowHeight - 4, s]);
          if (x0 + w <= drawnTo && s[3] !== 'ran') continue;  // a waiting span under a pixel already drawn
          g.fillStyle = kColours[s[3]] || '#888';
          g.fillRect(x0, y + 2, w, this.rowHeight - 4);
          drawnTo = x0 + w;
        }
      });
      // Transfers and findings: markers across the rows and in the strip above them.
      this.markers = [];
      g.lineWidth = 1;
      for (const [frame, from, to] of this.data.transfers) {
        const x = this.x(frame);
        if (x < plotLeft || x > this.width) continue;
        g.strokeStyle = '#1760c2';
        g.beginPath();
        g.moveTo(x + 0.5, this.top);
        g.lineTo(x + 0.5, this.height);
        g.stroke();
        g.fillStyle = '#1760c2';
        g.fillRect(x - 3, 4, 7, 14);
        this.markers.push([x - 4, 2, 9, 18, 'transfer after frame ' + frame + ': ' + from + ' → ' + to]);
      }
      this.drawnFindings = 0;
      for (const [frame, place, kind, message] of this.data.findings) {
        const x = this.x(frame);
        if (x < plotLeft - 1 || x > this.width + 1) continue;
        ++this.drawnFindings;
        g.fillStyle = '#b3261e';
        g.beginPath();
        g.moveTo(x - 6, 4);
        g.lineTo(x + 6, 4);
        g.lineTo(x, 18);
        g.fill();
        g.strokeStyle = 'rgba(179,38,30,0.5)';
        g.beginPath();
        g.moveTo(x + 0.5, this.top);
        g.lineTo(x + 0.5, this.height);
        g.stroke();
        this.markers.push([x - 7, 2, 14, 18, kind + ' at frame ' + frame + ', ' + place + ':\n' + message]);
      }
      // The frame scale.
      g.fillStyle = '#5b6673';
      const span = this.to - this.from, step = niceStep(span / 8);
      for (let f = Math.ceil(this.from / step) * step; f <= this.to; f += step) {
        const x = this.x(f);
        if (x < plotLeft + 20) continue;
        g.fillText(String(f), x + 2, this.top - 6);
      }
      g.fillText('frame', plotLeft + 2, this.top - 6);
    }
    hit(x, y) {
      for (const m of this.markers) if (x >= m[0] && x <= m[0] + m[2] && y >= m[1] && y <= m[1] + m[3]) return { marker: m };
      for (let i = this.hits.length - 1; i >= 0; --i) {
        const h = this.hits[i];
        if (x >= h[0] - 1 && x <= h[0] + h[2] + 1 && y >= h[1] && y <= h[1] + h[3]) return { span: h[4] };
      }
      return null;
    }
    bind() {
      let drag = null;
      const point = (e) => { const r = this.canvas.getBoundingClientRect(); return [e.clientX - r.left, e.clientY - r.top]; };
      this.canvas.addEventListener('wheel', (e) => {
        e.preventDefault();
        const [x] = point(e);
        if (x < this.labelWidth) return;
        const at = this.frameAt(x), factor = e.deltaY < 0 ? 0.8 : 1.25;
        this.zoom(at - (at - this.from) * factor, at + (this.to - at) * factor);
      }, { passive: false });
      this.canvas.addEventListener('mousedown', (e) => { const [x] = point(e); drag = { x, from: this.from, to: this.to, moved: false }; });
      window.addEventListener('mousemove', (e) => {
        const [x, y] = point(e);
        if (drag) {
          const dx = x - drag.x;
          if (Math.abs(dx) > 3) drag.moved = true;
          if (drag.moved) {
            const df = (dx / (this.width - this.labelWidth)) * (drag.to - drag.from);
            this.zoom(drag.from - df, drag.to - df);
          }
          return;
        }
        const found = x >= 0 && y >= 0 && x <= this.width && y <= this.height ? this.hit(x, y) : null;
        if (found && found.marker) this.showTip(x, y, found.marker[4]);
        else if (found && found.span) this.showTip(x, y, this.describeSpan(found.span));
        else this.tip.style.display = 'none';
      });
      window.addEventListener('mouseup', (e) => {
        if (!drag) return;
        const moved = drag.moved;
        drag = null;
        if (moved) return;
        const [x, y] = point(e);
        const found = this.hit(x, y);
        if (found && found.span) this.showSpan(found.span);
        if (found && found.marker) this.details.replaceChildren(el('pre', {}, found.marker[4]));
      });
      this.canvas.addEventListener('dblclick', () => this.zoom(0, this.last + 1));
    }
    zoom(from, to) {
      const minimum = 4;  // frames across the whole width, at the most zoomed
      if (to - from < minimum) { const mid = (from + to) / 2; from = mid - minimum / 2; to = mid + minimum / 2; }
      this.from = Math.max(-1, from);
      this.to = Math.min(this.last + 2, to);
      this.draw();
    }
    focus(frame) {
      this.zoom(frame - 60, frame + 60);
      this.box.scrollIntoView({ block: 'nearest' });
    }
    showTip(x, y, text) {
      this.tip.textContent = text;
      this.tip.style.display = 'block';
      this.tip.style.left = Math.min(x + 12, this.width - 300) + 'px';
      this.tip.style.top = y + 12 + 'px';
    }
    describeSpan(s) {
      const frames = s[1] === s[2] ? 'frame ' + s[1] : 'frames ' + s[1] + '–' + s[2];
      return this.data.rows[s[0]].name + ': ' + kWords[s[3]] + ', ' + frames + '\n' + this.data.lists[s[4]] +
             (s[7] ? '\n' + s[7] + ' lines run' : '');
    }
    // The span's list and the lines it ran, in their readable form, with their frames.
    showSpan(s) {
      const row = this.data.rows[s[0]];
      const lines = row.lines.slice(s[5], s[5] + s[6]);
      const text = lines.map((l) => 'frame ' + l[0] + '  ' + this.data.places[l[1]] + ', line ' + l[2] + ':  ' + l[3]).join('\n');
      const kept = s[7] > lines.length ? '\n(' + (s[7] - lines.length) + ' more lines ran; a report keeps the text of the first ' +
        'lines of a list that spins, and of at most 150,000 in all)' : '';
      this.details.replaceChildren(el('div', { class: 'what' }, this.describeSpan(s)),
                                   el('pre', { id: 'span-lines' }, (text || '(no line ran in these frames)') + kept));
      this.selected = s;
    }
  }

  function niceStep(raw) {
    const p = Math.pow(10, Math.floor(Math.log10(Math.max(1, raw))));
    for (const m of [1, 2, 5, 10]) if (raw <= m * p) return m * p;
    return 10 * p;
  }

  function values(data, timeline) {
    const box = document.getElementById('values');
    if (!data.series.length) { box.append(el('p', {}, 'No switch or variable changed.')); return; }
    const last = timeline.last;
    for (const s of data.series) {
      const name = (s.kind === 'switch' ? 'Switch' : 'Variable') + '[' + String(s.id).padStart(4, '0') + (s.name ? ':' + s.name : '') + ']';
      const xs = [0], ys = [s.start];
      for (const c of s.changes) { xs.push(c[0]); ys.push(c[1]); }
      xs.push(last); ys.push(ys[ys.length - 1]);
      const chart = el('div', { class: 'chart' });
      const changes = el('div', { class: 'changes' });
      s.changes.slice(0, 40).forEach((c, i) => {
        const before = i === 0 ? s.start : s.changes[i - 1][1];
        const where = c[2] >= 0 ? data.places[c[2]] + ', line ' + c[3] : 'a line';
        changes.append(el('a', { class: 'frame', onclick: () => { timeline.focus(c[0]); showLine(data, timeline, c); } },
                          'frame ' + c[0]), ': ' + before + ' → ' + c[1] + ' by ' + where, el('br'));
      });
      if (s.changes.length > 40) changes.append((s.changes.length - 40) + ' more changes');
      const row = el('div', { class: 'value-row', 'data-kind': s.kind, 'data-id': String(s.id), 'data-final': String(ys[ys.length - 1]) },
                     el('div', { class: 'name' }, name), el('div', {}, chart, changes));
      box.append(row);
      new uPlot({ width: Math.max(400, box.clientWidth - 300), height: 90, legend: { show: false },
                  scales: { x: { time: false } }, axes: [{ size: 24 }, { size: 50, space: 14 }],
                  series: [{}, { stroke: '#2f80ed', width: 1.5, paths: uPlot.paths.stepped({ align: 1 }) }] },
                [xs, ys], chart);
    }
  }

  // The line a change came from: its readable form where the report kept it.
  function showLine(data, timeline, change) {
    for (const row of data.rows) {
      for (const l of row.lines) {
        if (l[0] === change[0] && l[1] === change[2] && l[2] === change[3]) {
          timeline.details.replaceChildren(el('pre', {}, 'frame ' + l[0] + '  ' + data.places[l[1]] + ', line ' + l[2] + ':  ' + l[3]));
          return;
        }
      }
    }
    timeline.details.replaceChildren(el('pre', {}, 'frame ' + change[0] + '  ' + (change[2] >= 0 ? data.places[change[2]] : '') +
                                        ', line ' + change[3]));
  }

  function happenings(data, timeline) {
    const box = document.getElementById('events');
    const item = (what, e, text, cls) => {
      const frame = e[0] >= 0 ? el('a', { class: 'frame', onclick: () => timeline.focus(e[0]) }, 'frame ' + e[0]) : '';
      box.append(el('div', { class: 'item' + (cls ? ' ' + cls : '') }, el('span', { class: 'what' }, what + ' '), frame,
                    e[1] ? ', ' + e[1] : '', el('div', {}, text)));
    };
    for (const f of data.findings) item('Finding: ' + f[2], f, f[3], 'error');
    for (const e of data.errors) item('Stopped', e, e[2], 'error');
    for (const b of data.boxes) item('Box "' + b[2] + '"', b, b[3], b[4] ? 'error' : '');
    for (const a of data.failed) item('Failed assertion', a, a[2], 'error');
    for (const n of data.notes) item('Note', n, n[2]);
    for (const w of data.warnings) item('Answer or setting taken', w, w[2]);
    if (!box.children.length) box.append(el('p', {}, 'Nothing was found or shown.'));
  }

  // What a browser test reads back: the page's own account of what it drew and did.
  function selfTest(data, timeline) {
    const result = { rows: timeline.drawnRows, dataRows: data.rows.length, findingMarkers: timeline.drawnFindings,
                     findings: data.findings.length, drawMs: Number(document.body.dataset.drawMs),
                     drawnAtMs: Number(document.body.dataset.drawnMs) };
    const span = data.spans.find((s) => s[6] > 0);
    if (span) {
      timeline.zoom(span[1] - 2, span[2] + 3);  // wide enough to be clicked alone
      const hit = timeline.hits.find((h) => h[4] === span);
      const r = timeline.canvas.getBoundingClientRect();
      const x = r.left + hit[0] + hit[2] / 2, y = r.top + hit[1] + hit[3] / 2;
      for (const type of ['mousedown', 'mouseup']) {
        (type === 'mousedown' ? timeline.canvas : window).dispatchEvent(new MouseEvent(type, { clientX: x, clientY: y, bubbles: true }));
      }
      const shown = document.getElementById('span-lines');
      const first = data.rows[span[0]].lines[span[5]];
      result.clickShowsLines = !!shown && shown.textContent.includes(first[3]);
    }
    const mismatches = [];
    for (const row of document.querySelectorAll('.value-row')) {
      const kind = row.dataset.kind, id = row.dataset.id, shown = Number(row.dataset.final);
      const expected = kind === 'switch' ? (data.final.switches[id] ? 1 : 0) : (data.final.variables[id] || 0);
      if (shown !== expected) mismatches.push(kind + ' ' + id + ': ' + shown + ' shown, ' + expected + ' at the end');
    }
    result.valueRows = document.querySelectorAll('.value-row').length;
    result.valueMismatches = mismatches;
    result.errors = errors;
    document.body.append(el('pre', { id: 'selftest' }, JSON.stringify(result)));
  }

  // ---- lint ----
  function lint(data) {
    const s = data.summary;
    document.getElementById('head').append(el('h1', {}, 'Lint of ' + data.game), facts([
      ['Code page', data.codepage], ['Read', s.maps + ' map files, ' + s.pages + ' pages, ' + s.common_events + ' common events, ' +
        s.battle_pages + ' battle pages, ' + s.commands + ' commands'],
      ['Found', s.errors + ' errors, ' + s.warnings + ' warnings, ' + s.information + ' information, in ' + s.findings + ' findings'],
      ['Held back by the baseline', s.baselined], ['Not checked', s.notes.length ? s.notes.join('; ') : 'nothing']]));
    const filters = document.getElementById('filters');
    const shown = { severity: new Set(['error', 'warning', 'information']), check: new Set(data.checks.map((c) => c.id)) };
    const box = document.getElementById('findings');
    const render = () => {
      box.replaceChildren();
      let count = 0;
      for (const g of data.groups) {
        if (!shown.severity.has(g.severity) || !shown.check.has(g.check)) continue;
        ++count;
        const group = el('div', { class: 'group', 'data-check': g.check },
                         el('div', { class: 'title sev-' + g.severity }, g.severity + ' [' + g.check + '] ' + g.message));
        for (const p of g.places) {
          const place = el('div', { class: 'place' }, el('div', {}, p.where), p.message !== g.message ? el('div', {}, p.message) : '');
          if (p.around.length) {
            const pre = el('pre', { class: 'lines' });
            for (const [n, indent, text] of p.around) {
              const line = el('span', n === p.line ? { class: 'line-hit' } : {}, String(n).padStart(5) + '  ' + '  '.repeat(Math.max(0, indent)) + text + '\n');
              pre.append(line);
            }
            place.append(pre);
          } else if (p.quote) {
            place.append(el('pre', { class: 'lines' }, p.quote));
          }
          group.append(place);
        }
        box.append(group);
      }
      if (!count) box.append(el('p', {}, 'No finding to show.'));
      document.body.dataset.shownGroups = String(count);
    };
    const counts = el('table', { class: 'counts' });
    for (const c of data.checks) {
      const n = s.checks[c.id] || 0;
      counts.append(el('tr', {}, el('td', {}, c.id), el('td', { class: 'sev-' + c.severity }, c.severity), el('td', {}, String(n))));
    }
    document.getElementById('counts').append(counts);
    for (const sev of ['error', 'warning', 'information']) {
      const box2 = el('input', { type: 'checkbox', checked: '', 'data-severity': sev });
      box2.addEventListener('change', () => { if (box2.checked) shown.severity.add(sev); else shown.severity.delete(sev); render(); });
      filters.append(el('label', {}, box2, ' ' + sev));
    }
    const select = el('select', { id: 'check-filter' }, el('option', { value: '' }, 'every check'),
                      ...data.checks.map((c) => el('option', { value: c.id }, c.id)));
    select.addEventListener('change', () => {
      shown.check = new Set(select.value ? [select.value] : data.checks.map((c) => c.id));
      render();
    });
    filters.append(el('label', {}, 'check: ', select));
    for (const e of data.errors) box.after(el('div', { class: 'error' }, e.file + ' at byte ' + e.offset + ': ' + e.message));
    render();
    if (location.hash === '#selftest') {
      const result = { groups: data.groups.length, shownGroups: Number(document.body.dataset.shownGroups) };
      select.value = data.groups.length ? data.groups[0].check : '';
      select.dispatchEvent(new Event('change'));
      result.oneCheckGroups = Number(document.body.dataset.shownGroups);
      result.oneCheckExpected = data.groups.filter((g) => g.check === select.value).length;
      result.errors = errors;
      document.body.append(el('pre', { id: 'selftest' }, JSON.stringify(result)));
    }
  }

  return { play, lint };
})();
