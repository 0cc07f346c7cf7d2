// Drives localbase with the official Supabase client, for every call shape the program uses.
// LOCALBASE_STATE names the state folder that scripts/localbase-up wrote.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createClient } from '@supabase/supabase-js';
import ws from 'ws';

const stateDir = process.env.LOCALBASE_STATE;
if (!stateDir) throw new Error('LOCALBASE_STATE is not set');
const env = Object.fromEntries(
  readFileSync(`${stateDir}/localbase.env`, 'utf8')
    .split('\n')
    .filter((l) => l.includes('='))
    .map((l) => {
      const i = l.indexOf('=');
      return [l.slice(0, i), l.slice(i + 1).replace(/^'(.*)'$/, '$1')];
    }),
);
const url = env.LOCALBASE_URL;
const bucket = env.SUPABASE_BUCKET;
// Node 20 has no WebSocket of its own; the realtime part of the client wants one even unused.
const options = {
  auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
  realtime: { transport: ws },
};
const anon = createClient(url, env.ANON_KEY, options);
let admin;
let adminId;
const stamp = `${Date.now()}`;
const tag = `conformance ${stamp}`;
const bizNo = `9${stamp.slice(-9)}`;

before(async () => {
  const { data, error } = await anon.rpc('admin_login', {
    p_admin_id: env.DEMO_ADMIN_ID,
    p_admin_pwd: env.DEMO_ADMIN_PWD,
  });
  assert.equal(error, null);
  assert.equal(data.status, 'ok');
  adminId = data.id;
  admin = createClient(url, env.ANON_KEY, {
    ...options,
    global: { headers: { Authorization: `Bearer ${data.token}` } },
  });
  // Rows of our own, so that the demo data may change without breaking this test.
  const rows = {
    suppliers: [
      { biz_no: bizNo, status: tag, search: { biz_name: tag } },
      { biz_no: `${bizNo}x`, status: tag, search: { biz_name: tag } },
    ],
    guests: [{ status: tag, biz: { no: bizNo, name: '컨포먼스상사' } }],
    notices: [
      { title: `${tag} a`, is_fixed: true, date: '2099-01-01' },
      { title: `${tag} b`, is_fixed: true, date: null },
      { title: `${tag} c`, is_fixed: false, date: '2099-02-01' },
      { title: `${tag} d`, is_fixed: false, date: '2099-01-15' },
    ],
    faqs: [30, 10, 20].map((order) => ({ order, question: `${tag} ${order}`, answer: '답변' })),
    restocks: [{ type: 'blind', category: 'combi', name: tag, date: '01.15(목)' }],
  };
  for (const [table, values] of Object.entries(rows)) {
    const { error: e } = await admin.from(table).insert(values.map((v) => ({ created_by: adminId, ...v })));
    assert.equal(e, null, `${table}: ${e?.message}`);
  }
});

after(async () => {
  if (!admin) return;
  await admin.from('holidays').delete().like('content', `${tag}%`);
  await admin.from('suppliers').delete().eq('status', tag);
  await admin.from('guests').delete().eq('status', tag);
  await admin.from('notices').delete().like('title', `${tag}%`);
  await admin.from('faqs').delete().like('question', `${tag}%`);
  await admin.from('restocks').delete().eq('name', tag);
});

test('rpc admin_login tells a match, a wrong pair and a barred administrator apart', async () => {
  const ok = await anon.rpc('admin_login', { p_admin_id: env.DEMO_ADMIN_ID, p_admin_pwd: env.DEMO_ADMIN_PWD });
  assert.deepEqual(Object.keys(ok.data).sort(),
    ['admin_id', 'company', 'created_at', 'deleted_at', 'id', 'personal', 'status', 'token']);
  assert.equal(ok.data.deleted_at, null);
  const wrong = await anon.rpc('admin_login', { p_admin_id: env.DEMO_ADMIN_ID, p_admin_pwd: 'wrong' });
  assert.deepEqual(wrong.data, { status: 'fail' });
  const barred = await anon.rpc('admin_login', { p_admin_id: env.BARRED_ADMIN_ID, p_admin_pwd: env.BARRED_ADMIN_PWD });
  assert.deepEqual(barred.data, { status: 'banned' });
});

test('the public key alone reads nothing', async () => {
  const { data, error, status } = await anon.from('suppliers').select('id');
  assert.equal(data, null);
  assert.ok(error);
  assert.equal(status, 401);
});

test('select with columns and JSON paths', async () => {
  const list = await admin.from('suppliers').select('id, created_at, biz_no, status, search');
  assert.equal(list.error, null);
  assert.ok(list.data.length >= 2);
  assert.deepEqual(Object.keys(list.data[0]), ['id', 'created_at', 'biz_no', 'status', 'search']);

  const paths = await admin.from('guests').select('biz->no, biz->>name').eq('biz->>no', bizNo);
  assert.equal(paths.error, null);
  assert.deepEqual(paths.data, [{ no: bizNo, name: '컨포먼스상사' }]);
});

test('eq with maybeSingle: one row, no row, several rows', async () => {
  const one = await admin.from('suppliers').select('biz_no').eq('biz_no', bizNo).maybeSingle();
  assert.equal(one.error, null);
  assert.deepEqual(one.data, { biz_no: bizNo });

  const none = await admin.from('guests').select('biz->no').eq('biz->>no', '0000000000').maybeSingle();
  assert.equal(none.error, null);
  assert.equal(none.data, null);

  const many = await admin.from('suppliers').select('biz_no').eq('status', tag).maybeSingle();
  assert.ok(many.error);

  const single = await admin.from('faqs').select('*').eq('question', `${tag} 10`).single();
  assert.equal(single.error, null);
  assert.equal(single.data.order, 10);
  const missing = await admin.from('faqs').select('*').eq('id', 987654321).single();
  assert.equal(missing.status, 406);
  assert.equal(missing.error.code, 'PGRST116');
});

test('order descending with nulls last, on two columns', async () => {
  const { data, error } = await admin
    .from('notices')
    .select('id, date, is_fixed, visibility, title')
    .like('title', `${tag}%`)
    .order('is_fixed', { ascending: false, nullsFirst: false })
    .order('date', { ascending: false, nullsFirst: false });
  assert.equal(error, null);
  assert.deepEqual(data.map((n) => n.title.slice(-1)), ['a', 'b', 'c', 'd']);

  const faqs = await admin.from('faqs').select('*').like('question', `${tag}%`).order('order', { ascending: true });
  assert.deepEqual(faqs.data.map((f) => f.order), [10, 20, 30]);

  const blinds = await admin.from('restocks').select('*').eq('type', 'blind');
  assert.ok(blinds.data.some((r) => r.name === tag));
  assert.ok(blinds.data.every((r) => r.type === 'blind'));
});

test('insert, update and delete by id', async () => {
  const content = `${tag} insert`;
  const ins = await admin.from('holidays').insert({ created_by: adminId, date: '2099-12-31', content });
  assert.equal(ins.error, null);
  assert.equal(ins.status, 201);

  const row = await admin.from('holidays').select('*').eq('content', content).maybeSingle();
  assert.equal(row.error, null);
  assert.equal(row.data.created_by, adminId);

  const upd = await admin.from('holidays')
    .update({ updated_at: 'now()', updated_by: adminId, content: `${content} changed` })
    .eq('id', row.data.id);
  assert.equal(upd.error, null);
  assert.equal(upd.status, 204);
  const changed = await admin.from('holidays').select('content, updated_at, updated_by').eq('id', row.data.id).single();
  assert.equal(changed.data.content, `${content} changed`);
  assert.equal(changed.data.updated_by, adminId);
  assert.ok(Math.abs(Date.parse(changed.data.updated_at) - Date.now()) < 5 * 60 * 1000);

  const del = await admin.from('holidays').delete().eq('id', row.data.id);
  assert.equal(del.error, null);
  assert.equal(del.status, 204);
  const gone = await admin.from('holidays').select('id').eq('id', row.data.id).maybeSingle();
  assert.equal(gone.data, null);
});

test('insert of several rows with the rows returned', async () => {
  const { data, error, status } = await admin
    .from('holidays')
    .insert([
      { date: '2099-11-01', content: `${tag} a` },
      { date: '2099-11-02', content: `${tag} b` },
    ])
    .select('id, date');
  assert.equal(error, null);
  assert.equal(status, 201);
  assert.deepEqual(data.map((r) => r.date), ['2099-11-01', '2099-11-02']);
});

test('a refused write reports an error', async () => {
  const anonInsert = await anon.from('holidays').insert({ content: 'anon' });
  assert.ok(anonInsert.error);
  const badColumn = await admin.from('holidays').insert({ nope: 1 });
  assert.equal(badColumn.status, 400);
  assert.equal(badColumn.error.code, 'PGRST204');
});

test('storage: upload, duplicate, public URL, remove', async () => {
  const store = admin.storage.from(bucket);
  const imgPath = `notices/imgs/${stamp}_0.png`;
  const bytes = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);
  const up = await store.upload(imgPath, bytes, { contentType: 'image/png', cacheControl: '3600', upsert: false });
  assert.equal(up.error, null);
  assert.equal(up.data.path, imgPath);

  const dup = await store.upload(imgPath, bytes, { contentType: 'image/png', upsert: false });
  assert.ok(dup.error);
  assert.match(String(dup.error.statusCode ?? dup.error.status ?? ''), /409|400/);
  assert.match(dup.error.message, /already exists/);

  // The hosted service refuses keys with non-ASCII letters; the program never builds one.
  const korean = await store.upload(`notices/files/${stamp}_1 견적서.txt`, new Blob(['x']), { upsert: false });
  assert.ok(korean.error);
  assert.match(korean.error.message, /Invalid key/);

  const filePath = `notices/files/${stamp}_0.txt`;
  const blob = new Blob(['견적 내용'], { type: 'text/plain' });
  const upBlob = await store.upload(filePath, blob, { cacheControl: '3600', upsert: false });
  assert.equal(upBlob.error, null);

  const { data: { publicUrl } } = store.getPublicUrl(imgPath);
  assert.equal(publicUrl, `${url}/storage/v1/object/public/${bucket}/${imgPath}`);
  const got = await fetch(publicUrl);
  assert.equal(got.status, 200);
  assert.equal(got.headers.get('content-type'), 'image/png');
  assert.deepEqual(Buffer.from(await got.arrayBuffer()), bytes);
  const gotFile = await fetch(store.getPublicUrl(filePath).data.publicUrl);
  assert.equal(gotFile.status, 200);
  assert.equal(await gotFile.text(), '견적 내용');

  const rm = await store.remove([imgPath, filePath]);
  assert.equal(rm.error, null);
  assert.deepEqual(rm.data.map((o) => o.name).sort(), [filePath, imgPath].sort());
  assert.notEqual((await fetch(publicUrl)).status, 200);
});

test('storage: the public key alone cannot upload', async () => {
  const { data, error } = await anon.storage.from(bucket).upload(`notices/imgs/${stamp}_anon.png`, Buffer.from('x'),
    { contentType: 'image/png' });
  assert.equal(data, null);
  assert.ok(error);
});

test('update with select returns the changed rows, [] when none matched', async () => {
  const content = `${tag} touched`;
  const ins = await admin.from('holidays').insert({ date: '2099-10-01', content }).select('id').single();
  assert.equal(ins.error, null);
  const id = ins.data.id;

  const upd = await admin.from('holidays').update({ content: `${content} changed` }).eq('id', id).select();
  assert.equal(upd.error, null);
  assert.equal(upd.status, 200);
  assert.equal(upd.data.length, 1);
  assert.equal(upd.data[0].content, `${content} changed`);
  assert.equal(upd.data[0].date, '2099-10-01');

  const onlyId = await admin.from('holidays').update({ content }).eq('id', id).select('id');
  assert.deepEqual(onlyId.data, [{ id }]);

  const none = await admin.from('holidays').update({ content }).eq('id', -1).select('id');
  assert.equal(none.error, null);
  assert.deepEqual(none.data, []);

  const removed = await admin.from('holidays').delete().eq('id', id).select('id');
  assert.deepEqual(removed.data, [{ id }]);
  const again = await admin.from('holidays').delete().eq('id', id).select('id');
  assert.equal(again.error, null);
  assert.deepEqual(again.data, []);
});

test('delete and update with count exact tell how many rows they touched', async () => {
  const ins = await admin.from('holidays')
    .insert([{ content: `${tag} count a` }, { content: `${tag} count b` }])
    .select('id');
  assert.equal(ins.error, null);
  const [a, b] = ins.data.map((r) => r.id);

  const one = await admin.from('holidays').update({ date: '2099-09-09' }, { count: 'exact' }).eq('id', a);
  assert.equal(one.error, null);
  assert.equal(one.status, 204);
  assert.equal(one.count, 1);

  const del = await admin.from('holidays').delete({ count: 'exact' }).eq('id', a);
  assert.equal(del.error, null);
  assert.equal(del.status, 204);
  assert.equal(del.count, 1);
  const gone = await admin.from('holidays').delete({ count: 'exact' }).eq('id', a);
  assert.equal(gone.error, null);
  assert.equal(gone.count, 0);

  const both = await admin.from('holidays').delete({ count: 'exact' }).eq('id', b).select('id');
  assert.equal(both.error, null);
  assert.equal(both.count, 1);
  assert.deepEqual(both.data, [{ id: b }]);
});

test('a counted select pages with range', async () => {
  const all = await admin.from('faqs').select('order', { count: 'exact' }).like('question', `${tag}%`).order('order');
  assert.equal(all.error, null);
  assert.equal(all.status, 200);
  assert.equal(all.count, 3);

  const page = await admin.from('faqs').select('order', { count: 'exact' }).like('question', `${tag}%`)
    .order('order').range(1, 1);
  assert.equal(page.error, null);
  assert.equal(page.status, 206);
  assert.equal(page.count, 3);
  assert.deepEqual(page.data, [{ order: 20 }]);

  const limited = await admin.from('faqs').select('order').like('question', `${tag}%`).order('order').limit(2);
  assert.deepEqual(limited.data, [{ order: 10 }, { order: 20 }]);

  const none = await admin.from('faqs').select('order', { count: 'exact' }).eq('question', `${tag} none`);
  assert.equal(none.status, 200);
  assert.equal(none.count, 0);
  assert.deepEqual(none.data, []);
});

// Realtime: row changes pushed to a subscribed channel, over either protocol version.
const until = async (check, ms = 5000) => {
  const end = Date.now() + ms;
  while (!check() && Date.now() < end) await new Promise((r) => setTimeout(r, 25));
  return check();
};
const subscribed = (channel) =>
  new Promise((resolve, reject) =>
    channel.subscribe((status, err) => {
      if (status === 'SUBSCRIBED') resolve();
      else if (status !== 'CLOSED') reject(err ?? new Error(status));
    }),
  );

for (const vsn of ['1.0.0', '2.0.0']) {
  test(`realtime ${vsn}: inserts, updates and deletes with a filter; the public key alone sees nothing`, async () => {
    const { data: login } = await anon.rpc('admin_login', {
      p_admin_id: env.DEMO_ADMIN_ID,
      p_admin_pwd: env.DEMO_ADMIN_PWD,
    });
    const live = createClient(url, env.ANON_KEY, { ...options, realtime: { transport: ws, vsn } });
    live.realtime.setAuth(login.token);
    const onlooker = createClient(url, env.ANON_KEY, { ...options, realtime: { transport: ws, vsn } });
    assert.equal(live.realtime.vsn, vsn);
    const status = `${tag} live ${vsn}`;
    const filter = `status=eq.${status}`;
    const seen = [];
    const unseen = [];
    const channel = live
      .channel(`suppliers-${vsn}`)
      .on('postgres_changes', { event: 'INSERT', schema: 'public', table: 'suppliers', filter }, (p) => seen.push(p))
      .on('postgres_changes', { event: 'UPDATE', schema: 'public', table: 'suppliers', filter }, (p) => seen.push(p))
      .on('postgres_changes', { event: 'DELETE', schema: 'public', table: 'suppliers' }, (p) => seen.push(p));
    const watcher = onlooker
      .channel(`anon-${vsn}`)
      .on('postgres_changes', { event: '*', schema: 'public', table: 'suppliers' }, (p) => unseen.push(p));
    try {
      await subscribed(channel);
      await subscribed(watcher);

      const other = await admin
        .from('suppliers')
        .insert({ biz_no: `${bizNo}r${vsn}`, status: `${tag} other`, created_by: adminId })
        .select()
        .single();
      assert.equal(other.error, null);
      const ins = await admin
        .from('suppliers')
        .insert({ biz_no: `${bizNo}l${vsn}`, status, created_by: adminId })
        .select()
        .single();
      assert.equal(ins.error, null);
      const id = ins.data.id;
      assert.ok(await until(() => seen.length === 1), 'the insert arrives');
      assert.equal(seen[0].eventType, 'INSERT');
      assert.equal(seen[0].table, 'suppliers');
      assert.equal(seen[0].new.id, id);
      assert.equal(seen[0].new.status, status);
      assert.ok(!Number.isNaN(Date.parse(seen[0].commit_timestamp)));

      const upd = await admin.from('suppliers').update({ search: { biz_name: '실시간' } }).eq('id', id);
      assert.equal(upd.error, null);
      assert.ok(await until(() => seen.length === 2), 'the update arrives');
      assert.equal(seen[1].eventType, 'UPDATE');
      assert.deepEqual(seen[1].new.search, { biz_name: '실시간' });
      assert.deepEqual(seen[1].old, { id });

      for (const gone of [id, other.data.id]) {
        const del = await admin.from('suppliers').delete().eq('id', gone);
        assert.equal(del.error, null);
      }
      assert.ok(await until(() => seen.length === 4), 'both deletions arrive');
      assert.deepEqual(
        seen.slice(2).map((p) => [p.eventType, p.old.id]).sort(),
        [['DELETE', id], ['DELETE', other.data.id]].sort(),
      );
      // The row outside the filter was never sent as an insert; the public key saw nothing at all.
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(seen.length, 4);
      assert.deepEqual(unseen, []);
    } finally {
      await live.removeAllChannels();
      await onlooker.removeAllChannels();
    }
  });
}

// When localbase cannot vouch that a channel has every change (here: its database listener was
// dropped and opened again), the channel is told with a channel error; the client takes it as
// CHANNEL_ERROR, joins again by itself, and changes reach it again.
test('realtime: a dropped database listener is a channel error the client re-joins after', async () => {
  const { execFileSync } = await import('node:child_process');
  const { data: login } = await anon.rpc('admin_login', {
    p_admin_id: env.DEMO_ADMIN_ID,
    p_admin_pwd: env.DEMO_ADMIN_PWD,
  });
  const live = createClient(url, env.ANON_KEY, { ...options, realtime: { transport: ws, vsn: '2.0.0' } });
  live.realtime.setAuth(login.token);
  const statuses = [];
  const seen = [];
  const status = `${tag} rejoin`;
  const channel = live
    .channel('suppliers-rejoin')
    .on('postgres_changes', { event: 'INSERT', schema: 'public', table: 'suppliers', filter: `status=eq.${status}` },
      (p) => seen.push(p));
  try {
    await new Promise((resolve, reject) => {
      channel.subscribe((s, err) => {
        statuses.push(s);
        if (s === 'SUBSCRIBED' && statuses.length === 1) resolve();
        else if (statuses.length === 1) reject(err ?? new Error(s));
      });
    });
    const psqlEnv = { ...process.env, PGHOST: env.PGHOST, PGPORT: env.PGPORT, PGUSER: env.PGUSER, PGDATABASE: env.PGDATABASE };
    execFileSync('psql', ['-X', '-At', '-c',
      "select pg_terminate_backend(pid) from pg_stat_activity where query ilike 'listen %'"], { env: psqlEnv });
    assert.ok(await until(() => statuses.includes('CHANNEL_ERROR'), 10000), `statuses: ${statuses}`);
    assert.ok(await until(() => statuses.lastIndexOf('SUBSCRIBED') > statuses.indexOf('CHANNEL_ERROR'), 15000),
      `joined again: ${statuses}`);
    const ins = await admin.from('suppliers').insert({ biz_no: `${bizNo}j`, status, created_by: adminId });
    assert.equal(ins.error, null);
    assert.ok(await until(() => seen.length === 1), 'the change after the re-join arrives');
  } finally {
    await live.removeAllChannels();
    await admin.from('suppliers').delete().eq('status', status);
  }
});
