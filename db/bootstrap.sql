-- Local stand-in for what every Supabase project already has: the API roles, the auth helper
-- functions, the extensions schema and the storage tables. Applied by scripts/localbase-up before
-- schema.sql; never applied to a real project.

create role anon nologin noinherit;
create role authenticated nologin noinherit;
create role service_role nologin noinherit bypassrls;
-- localbase connects as this role and switches to the caller's role per request, as the gateway does.
create role authenticator login noinherit;
grant anon, authenticated, service_role to authenticator;

create schema extensions;
grant usage on schema extensions to anon, authenticated, service_role;
create extension pgcrypto with schema extensions;

grant usage on schema public to anon, authenticated, service_role;
-- A new Supabase project grants everything on new public tables to the API roles; schema.sql has to
-- take away what it does not want, so do the same here.
alter default privileges in schema public grant all on tables to anon, authenticated, service_role;
alter default privileges in schema public grant all on sequences to anon, authenticated, service_role;
alter default privileges in schema public grant all on functions to anon, authenticated, service_role;

create schema auth;
grant usage on schema auth to anon, authenticated, service_role;

create function auth.jwt() returns jsonb
language sql stable
as $$ select coalesce(nullif(current_setting('request.jwt.claims', true), ''), '{}')::jsonb $$;

create function auth.role() returns text
language sql stable
as $$ select auth.jwt() ->> 'role' $$;

create function auth.uid() returns uuid
language sql stable
as $$ select nullif(auth.jwt() ->> 'sub', '')::uuid $$;

create schema storage;
grant usage on schema storage to anon, authenticated, service_role, authenticator;

create table storage.buckets (
  id text primary key,
  name text not null unique,
  owner uuid,
  public boolean not null default false,
  file_size_limit bigint,
  allowed_mime_types text[],
  created_at timestamptz default now(),
  updated_at timestamptz default now()
);

create table storage.objects (
  id uuid primary key default gen_random_uuid(),
  bucket_id text references storage.buckets (id),
  name text,
  owner uuid,
  created_at timestamptz default now(),
  updated_at timestamptz default now(),
  last_accessed_at timestamptz default now(),
  metadata jsonb,
  constraint bucketid_objname unique (bucket_id, name)
);

alter table storage.buckets enable row level security;
alter table storage.objects enable row level security;
grant select on storage.buckets to anon, authenticated, service_role, authenticator;
grant all on storage.objects to anon, authenticated, service_role;

-- Public downloads are served without a caller role; localbase reads only objects of public buckets.
grant select on storage.objects to authenticator;
create policy "public buckets are readable by the gateway" on storage.buckets
  for select to authenticator using (public);
create policy "objects of public buckets are readable by the gateway" on storage.objects
  for select to authenticator
  using (exists (select 1 from storage.buckets b where b.id = bucket_id and b.public));
create policy "buckets are visible to the API roles" on storage.buckets
  for select to anon, authenticated using (true);

-- Answers of the business-registration lookup that localbase serves for demos and tests.
create schema localbase;
grant usage on schema localbase to authenticator;
create table localbase.biz_fixtures (
  biz_no text primary key check (biz_no ~ '^[0-9]{10}$'),
  data jsonb not null
);
grant select on localbase.biz_fixtures to authenticator;

-- Realtime capture: a row trigger on every table of the publication supabase_realtime announces
-- each change on the channel localbase_changes with the table, the operation and the primary key
-- only (a notification holds at most 8000 bytes); localbase reads the row itself, as each
-- subscriber's role. localbase calls localbase.capture_published() at start and whenever a
-- subscription names a table it does not know yet.
create function localbase.notify_change() returns trigger
language plpgsql
set search_path = ''
as $$
declare
  v_key text;
  v_new jsonb;
  v_old jsonb;
  v_pk jsonb := '{}';
  v_old_pk jsonb := '{}';
begin
  if tg_op <> 'DELETE' then
    v_new := to_jsonb(new);
  end if;
  if tg_op <> 'INSERT' then
    v_old := to_jsonb(old);
  end if;
  foreach v_key in array tg_argv loop
    if v_new is not null then
      v_pk := v_pk || jsonb_build_object(v_key, v_new -> v_key);
    end if;
    if v_old is not null then
      v_old_pk := v_old_pk || jsonb_build_object(v_key, v_old -> v_key);
    end if;
  end loop;
  perform pg_notify('localbase_changes',
    jsonb_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
                       'pk', v_pk, 'old', v_old_pk)::text);
  return null;
end
$$;

create function localbase.capture_published()
returns table (table_name text, primary_key text[], key_types text[], columns json)
language plpgsql
security definer
set search_path = ''
as $$
declare
  r record;
begin
  for r in
    select c.oid, c.relname
    from pg_catalog.pg_publication_tables pt
    join pg_catalog.pg_namespace n on n.nspname = pt.schemaname
    join pg_catalog.pg_class c on c.relnamespace = n.oid and c.relname = pt.tablename
    where pt.pubname = 'supabase_realtime' and pt.schemaname = 'public' and c.relkind = 'r'
  loop
    select array_agg(a.attname::text order by k.ord),
           array_agg(pg_catalog.format_type(a.atttypid, a.atttypmod) order by k.ord)
      into primary_key, key_types
    from pg_catalog.pg_index i
    cross join lateral unnest(i.indkey) with ordinality k(attnum, ord)
    join pg_catalog.pg_attribute a on a.attrelid = i.indrelid and a.attnum = k.attnum
    where i.indrelid = r.oid and i.indisprimary;
    -- Without a primary key a change cannot name its row.
    continue when primary_key is null;
    if not exists (select 1 from pg_catalog.pg_trigger
                   where tgrelid = r.oid and tgname = 'localbase_capture') then
      execute format('create trigger localbase_capture after insert or update or delete on public.%I '
                     'for each row execute function localbase.notify_change(%s)', r.relname,
                     (select string_agg(quote_literal(k), ', ') from unnest(primary_key) k));
    end if;
    table_name := r.relname;
    select json_agg(json_build_object('name', a.attname, 'type', t.typname) order by a.attnum)
      into columns
    from pg_catalog.pg_attribute a
    join pg_catalog.pg_type t on t.oid = a.atttypid
    where a.attrelid = r.oid and a.attnum > 0 and not a.attisdropped;
    return next;
  end loop;
end
$$;
revoke all on function localbase.capture_published() from public;
grant execute on function localbase.capture_published() to authenticator;
