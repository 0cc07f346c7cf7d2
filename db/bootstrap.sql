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
