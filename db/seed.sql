-- Demo data for the local backend (scripts/localbase-up). psql variables demo_admin_id,
-- demo_admin_pwd, barred_admin_id and barred_admin_pwd carry the sign-in pairs.

select private.create_admin(:'demo_admin_id', :'demo_admin_pwd',
  '{"name": "김솔마", "tel": "0317654321", "mobile": "01023456789", "email": "solmaru@example.com"}',
  '{"position": "실장", "name": "솔마루", "tel": "0317654321", "mobile": "01023456789", "email": "office@example.com"}');

select private.create_admin(:'barred_admin_id', :'barred_admin_pwd',
  '{"name": "박퇴사", "tel": "", "mobile": "01098765432", "email": "retired@example.com"}',
  '{"position": "대리", "name": "솔마루", "tel": "0317654321", "mobile": "", "email": "office@example.com"}');
update public.admins set deleted_at = now() - interval '30 days' where admin_id = :'barred_admin_id';

insert into public.daesin_branches (code, branch) values
  ('1001', '서울 강남영업소'),
  ('1002', '서울 구로영업소'),
  ('1003', '서울 성수영업소'),
  ('2001', '인천 남동영업소'),
  ('3101', '경기 김포영업소'),
  ('3102', '경기 광주오포영업소'),
  ('3103', '경기 화성향남영업소'),
  ('4001', '대전 대덕영업소'),
  ('5001', '대구 성서영업소'),
  ('6001', '부산 사상영업소'),
  ('6101', '경남 김해영업소'),
  ('7001', '광주 하남영업소'),
  ('8001', '제주 제주시영업소');

with me as (select id from public.admins where admin_id = :'demo_admin_id')
insert into public.suppliers (created_by, biz_no, status, search, biz, company)
select me.id, s.biz_no, s.status,
       jsonb_build_object('biz_name', s.name, 'biz_rep', s.rep, 'company_tel', s.tel,
                          'company_mobile', s.mobile),
       jsonb_build_object('no', s.biz_no, 'name', s.name, 'rep', s.rep, 'uptae', s.uptae,
                          'jongmok', s.jongmok, 'upjong', s.upjong, 'address', s.road,
                          'post_code', s.post, 'road_address', s.road, 'detail_address', s.detail,
                          'tax_email', s.tax_email),
       jsonb_build_object('tel', s.tel, 'mobile', s.mobile, 'fax', s.fax, 'email', s.email,
                          'memo', s.memo)
from me, (values
  ('1248100998', 'active', '(주)한빛블라인드', '이한빛', '제조업', '블라인드', '커튼 및 블라인드 제조업',
   '15588', '경기도 안산시 단원구 성곡로 120', '3층', 'tax@hanbit-blind.example.com',
   '0314915000', '01034561234', '0314915001', 'sales@hanbit-blind.example.com', '콤비·롤 주력, 월말 정산'),
  ('2208162517', 'active', '우드라인 주식회사', '정우드', '제조업', '목재블라인드', '목제품 제조업',
   '12777', '경기도 광주시 오포읍 문형산길 45', '나동', 'account@woodline.example.com',
   '0317641200', '', '0317641201', '', '우드 블라인드 납기 2주'),
  ('6098201234', 'inactive', '부산커튼산업', '최미래', '제조업', '커튼원단', '직물 제조업',
   '46983', '부산광역시 사상구 학장로 77', '', 'busan.curtain@example.com',
   '0513221188', '01055443322', '', 'busan.curtain@example.com', '2023년 거래 중단'),
  ('1358712345', 'temporary', '썬앤쉐이드', '한여름', '도소매', '썬스크린', '인테리어 자재 도매업',
   '06236', '서울특별시 강남구 테헤란로 152', '12층 1204호', 'sun@shade.example.com',
   '0225551234', '01099887766', '0225551235', 'sun@shade.example.com', '')
) as s(biz_no, status, name, rep, uptae, jongmok, upjong, post, road, detail, tax_email,
       tel, mobile, fax, email, memo);

with me as (select id from public.admins where admin_id = :'demo_admin_id'),
     br as (select id::text as id, code, branch from public.daesin_branches where code = '3101')
insert into public.guests (created_by, status, search, biz, company, delivery)
select me.id, g.status,
       jsonb_build_object('biz_no', g.biz_no, 'biz_name', g.name, 'biz_rep', g.rep,
                          'company_tel', g.tel, 'company_mobile', g.mobile,
                          'company_manager_name', g.manager, 'company_manager_contact', g.manager_contact),
       jsonb_build_object('no', g.biz_no, 'name', g.name, 'rep', g.rep, 'uptae', g.uptae,
                          'jongmok', g.jongmok, 'upjong', g.upjong, 'address', g.road,
                          'post_code', g.post, 'road_address', g.road, 'detail_address', g.detail,
                          'tax_email', g.tax_email),
       jsonb_build_object('manager_name', g.manager, 'manager_contact', g.manager_contact,
                          'tel', g.tel, 'mobile', g.mobile, 'fax', '', 'email', '', 'memo', g.memo),
       jsonb_build_object('receiver_name', g.receiver, 'receiver_contact', g.receiver_contact,
                          'type', g.delivery_type,
                          'daesin_freight', case when g.delivery_type = 'daesin_freight'
                            then jsonb_build_object('id', br.id, 'code', br.code, 'branch', br.branch)
                            else '{"id": "", "code": "", "branch": ""}'::jsonb end,
                          'parcel', case when g.delivery_type = 'parcel'
                            then jsonb_build_object('post_code', g.post, 'road_address', g.road,
                                                    'detail_address', g.detail)
                            else '{"post_code": "", "road_address": "", "detail_address": ""}'::jsonb end)
from me, br, (values
  ('active', '1078155843', '하늘인테리어', '강하늘', '건설업', '실내인테리어', '실내건축 공사업',
   '10108', '경기도 김포시 통진읍 김포대로 1950', '1층', 'sky@interior.example.com',
   '0319871234', '', '강하늘', '01012345678', '김포 현장 다수', '강하늘', '01012345678', 'daesin_freight'),
  ('active', '3148602218', '온누리커튼', '윤온누', '도소매', '커튼', '커튼 소매업',
   '35233', '대전광역시 서구 둔산로 100', '2층 201호', 'onnuri@example.com',
   '0424871100', '01077778888', '윤온누', '01077778888', '', '김배송', '01066665555', 'parcel'),
  ('inactive', '5068129922', '포항홈데코', '서바다', '도소매', '홈데코', '가정용품 소매업',
   '37668', '경상북도 포항시 북구 중앙로 250', '', 'homedeco@example.com',
   '', '01011112222', '서바다', '01011112222', '연락 두절', '서바다', '01011112222', 'parcel')
) as g(status, biz_no, name, rep, uptae, jongmok, upjong, post, road, detail, tax_email,
       tel, mobile, manager, manager_contact, memo, receiver, receiver_contact, delivery_type);

-- The catalogue: every blind category of the restock schedule and the four curtain ones. Prices
-- are supply prices before VAT; suppliers are found by business number, so no id is written here.
-- Names are unique within kind and category, codes unique where given (db/schema.sql).
with me as (select id from public.admins where admin_id = :'demo_admin_id')
insert into public.products (created_at, created_by, kind, category, name, code, colors, unit,
                             unit_price, min_qty, supplier_id, status, memo)
select now() - make_interval(days => p.age), me.id, p.kind, p.category, p.name, p.code, p.colors,
       p.unit, p.price, p.min_qty,
       (select s.id from public.suppliers s where s.biz_no = p.supplier_biz_no), p.status, p.memo
from me, (values
  (420, 'blind', 'combi', '콤비 블라인드 베이직', 'CB-101', '화이트, 아이보리, 베이지, 그레이', 'sqm', 16500, 1.5, '1248100998', 'selling', ''),
  (418, 'blind', 'combi', '콤비 블라인드 프리미엄', 'CB-102', '화이트, 크림, 그레이, 차콜', 'sqm', 21000, 1.5, '1248100998', 'selling', '2025년 단가 인상 반영'),
  (410, 'blind', 'combi', '콤비 블라인드 암막', 'CB-103', '아이보리, 그레이, 네이비', 'sqm', 24500, 1.5, '1248100998', 'selling', ''),
  (380, 'blind', 'combi', '콤비 블라인드 린넨룩', 'CB-104', '내추럴, 오트밀, 그레이', 'sqm', 23000, 1.5, null, 'paused', '원단 수급 지연, 3월 재개 예정'),
  (95, 'blind', 'combi', '콤비 블라인드 우드룩', 'CB-105', '오크, 월넛, 메이플', 'sqm', 26000, 1.5, '1248100998', 'selling', ''),
  (415, 'blind', 'roll', '롤스크린 일반', 'RS-201', '화이트, 아이보리, 베이지, 그레이, 핑크', 'sqm', 12000, 1.0, '1248100998', 'selling', ''),
  (412, 'blind', 'roll', '롤스크린 암막', 'RS-202', '화이트, 그레이, 네이비, 차콜', 'sqm', 17500, 1.0, '1248100998', 'selling', ''),
  (300, 'blind', 'roll', '롤스크린 방염', 'RS-203', '화이트, 아이보리', 'sqm', 19000, 1.0, null, 'selling', '학교·관공서 납품용, 방염필증 첨부'),
  (210, 'blind', 'roll', '롤스크린 전동 모터', 'RS-204', '', 'ea', 185000, 1, '1248100998', 'selling', '리모컨 1개 포함, 설치비 별도'),
  (205, 'blind', 'roll', '롤스크린 체인 부속 세트', 'RS-205', '화이트, 그레이', 'ea', 3500, 1, null, 'selling', ''),
  (400, 'blind', 'sunscreen', '썬스크린 1%', 'SS-301', '화이트, 그레이, 차콜', 'sqm', 32000, 1.0, '1358712345', 'selling', ''),
  (400, 'blind', 'sunscreen', '썬스크린 3%', 'SS-302', '화이트, 베이지, 그레이, 차콜', 'sqm', 29000, 1.0, '1358712345', 'selling', ''),
  (399, 'blind', 'sunscreen', '썬스크린 5%', 'SS-303', '화이트, 그레이, 차콜, 블랙', 'sqm', 27500, 1.0, '1358712345', 'selling', ''),
  (390, 'blind', 'sunscreen', '썬스크린 10% 메쉬', 'SS-304', '화이트, 블랙', 'sqm', 25000, 1.0, null, 'discontinued', '3%·5%로 대체'),
  (405, 'blind', 'wood', '우드 블라인드 25mm 바스우드', 'WD-401', '화이트, 내추럴, 티크', 'sqm', 58000, 1.5, '2208162517', 'selling', '제작 2주'),
  (405, 'blind', 'wood', '우드 블라인드 35mm 바스우드', 'WD-402', '화이트, 내추럴, 월넛', 'sqm', 62000, 1.5, '2208162517', 'selling', '제작 2주'),
  (404, 'blind', 'wood', '우드 블라인드 50mm 바스우드', 'WD-403', '화이트, 내추럴, 다크브라운', 'sqm', 68000, 1.5, '2208162517', 'selling', '제작 2주'),
  (404, 'blind', 'wood', '우드 블라인드 50mm 월넛', 'WD-404', '월넛', 'sqm', 72000, 1.5, '2208162517', 'discontinued', '제조사 단종, 대체 색상 다크브라운'),
  (120, 'blind', 'wood', '우드 블라인드 50mm 오동나무', 'WD-405', '화이트, 내추럴', 'sqm', 54000, 1.5, null, 'selling', ''),
  (350, 'blind', 'triple', '트리플 쉐이드 베이직', 'TR-501', '화이트, 아이보리, 그레이', 'sqm', 38000, 1.5, null, 'selling', ''),
  (348, 'blind', 'triple', '트리플 쉐이드 프리미엄', 'TR-502', '화이트, 샴페인, 그레이, 브라운', 'sqm', 45000, 1.5, '1248100998', 'selling', ''),
  (60, 'blind', 'triple', '트리플 쉐이드 암막', 'TR-503', '아이보리, 그레이', 'sqm', 49000, 1.5, '1248100998', 'paused', '샘플 검수 중'),
  (395, 'blind', 'aluminum', '알루미늄 블라인드 16mm', 'AL-601', '화이트, 실버, 아이보리', 'sqm', 19000, 1.0, null, 'selling', ''),
  (395, 'blind', 'aluminum', '알루미늄 블라인드 25mm', 'AL-602', '화이트, 실버, 블랙, 우드무늬', 'sqm', 21500, 1.0, null, 'selling', ''),
  (150, 'blind', 'aluminum', '알루미늄 블라인드 50mm 전동', 'AL-603', '화이트, 실버', 'sqm', 64000, 1.5, null, 'selling', '모터 포함 단가'),
  (330, 'blind', 'honeycomb', '허니콤 블라인드 일반', 'HC-701', '화이트, 아이보리, 베이지', 'sqm', 46000, 1.5, null, 'selling', ''),
  (330, 'blind', 'honeycomb', '허니콤 블라인드 암막', 'HC-702', '화이트, 베이지, 그레이', 'sqm', 55000, 1.5, null, 'selling', ''),
  (45, 'blind', 'honeycomb', '허니콤 블라인드 탑다운 바텀업', 'HC-703', '화이트, 아이보리', 'sqm', 68000, 1.5, null, 'selling', ''),
  (370, 'blind', 'vertical', '버티컬 블라인드 PVC', 'VT-801', '화이트, 아이보리', 'sqm', 15000, 1.5, null, 'selling', ''),
  (370, 'blind', 'vertical', '버티컬 블라인드 패브릭', 'VT-802', '화이트, 베이지, 그레이', 'sqm', 18500, 1.5, null, 'selling', ''),
  (200, 'blind', 'vertical', '버티컬 블라인드 암막', 'VT-803', '아이보리, 그레이', 'sqm', 22000, 1.5, null, 'paused', '공장 설비 점검으로 출고 중단'),
  (340, 'blind', 'roman', '로만쉐이드 린넨', 'RM-901', '내추럴, 오트밀, 화이트', 'sqm', 42000, 1.5, null, 'selling', ''),
  (340, 'blind', 'roman', '로만쉐이드 암막', 'RM-902', '아이보리, 그레이, 네이비', 'sqm', 47000, 1.5, null, 'selling', ''),
  (180, 'blind', 'roman', '로만쉐이드 쉬폰', 'RM-903', '화이트, 아이보리', 'sqm', 39000, 1.5, null, 'selling', ''),
  (320, 'blind', 'arad', '아라드 블라인드 헤링본', 'AR-111', '화이트, 베이지, 그레이', 'sqm', 36000, 1.5, null, 'selling', ''),
  (320, 'blind', 'arad', '아라드 블라인드 스트라이프', 'AR-112', '아이보리, 그레이', 'sqm', 34000, 1.5, null, 'selling', ''),
  (30, 'blind', 'arad', '아라드 블라인드 암막', 'AR-113', '화이트, 그레이', 'sqm', 41000, 1.5, null, 'selling', ''),
  (310, 'blind', 'leather', '우드(가죽) 블라인드 50mm 브라운', 'WL-121', '브라운, 다크브라운', 'sqm', 86000, 1.5, '2208162517', 'selling', '가죽 테이프 포함'),
  (310, 'blind', 'leather', '우드(가죽) 블라인드 50mm 블랙', 'WL-122', '블랙', 'sqm', 86000, 1.5, '2208162517', 'selling', '가죽 테이프 포함'),
  (75, 'blind', 'leather', '우드(가죽) 블라인드 35mm 카멜', 'WL-123', '카멜, 베이지', 'sqm', 79000, 1.5, '2208162517', 'paused', '가죽 원자재 입고 대기'),
  (416, 'curtain', 'blackout', '암막 커튼 3중직', 'BO-101', '화이트, 아이보리, 그레이, 네이비', 'm', 18000, 1.0, null, 'selling', '원단 폭 280cm'),
  (260, 'curtain', 'blackout', '암막 커튼 4중직 프리미엄', 'BO-102', '아이보리, 베이지, 차콜', 'm', 24000, 1.0, null, 'selling', '원단 폭 280cm'),
  (700, 'curtain', 'blackout', '암막 커튼 코팅', 'BO-103', '그레이, 네이비', 'm', 15500, 1.0, '6098201234', 'discontinued', '공장 거래 중단으로 단종'),
  (90, 'curtain', 'blackout', '암막 커튼 벨벳', 'BO-104', '와인, 네이비, 그린', 'sqm', 32000, 1.5, null, 'selling', '완제품 주문 제작'),
  (240, 'curtain', 'blackout', '암막 안감 추가', null, '화이트', 'm', 5000, 1.0, null, 'selling', '커튼 주문 시 함께 청구'),
  (414, 'curtain', 'sheer', '쉬폰 커튼 화이트', 'SH-101', '화이트, 아이보리', 'm', 9000, 1.0, null, 'selling', ''),
  (250, 'curtain', 'sheer', '쉬폰 커튼 린넨룩', 'SH-102', '내추럴, 아이보리', 'm', 12500, 1.0, null, 'selling', ''),
  (690, 'curtain', 'sheer', '쉬폰 커튼 자수', 'SH-103', '화이트', 'm', 16000, 1.0, '6098201234', 'discontinued', ''),
  (300, 'curtain', 'linen', '린넨 커튼 내추럴', 'LN-101', '내추럴, 오트밀, 베이지', 'm', 22000, 1.0, null, 'selling', ''),
  (140, 'curtain', 'linen', '린넨 커튼 워싱', 'LN-102', '화이트, 그레이, 세이지', 'm', 26000, 1.0, null, 'selling', ''),
  (20, 'curtain', 'linen', '린넨 혼방 커튼', 'LN-103', '아이보리, 베이지', 'sqm', 28000, 1.5, null, 'selling', '신제품'),
  (413, 'curtain', 'etc', '커튼 레일 알루미늄', 'ET-101', '화이트, 실버', 'm', 6500, 1.0, null, 'selling', ''),
  (413, 'curtain', 'etc', '커튼 봉 25mm', 'ET-102', '화이트, 블랙, 골드', 'm', 8000, 1.0, null, 'selling', '브라켓 별도'),
  (280, 'curtain', 'etc', '커튼 집게 링 (10개입)', 'ET-103', '실버, 골드', 'ea', 4000, 1, null, 'selling', ''),
  (280, 'curtain', 'etc', '커튼 타이백', 'ET-104', '베이지, 그레이', 'ea', 5500, 1, null, 'selling', ''),
  (10, 'curtain', 'etc', '커튼 전동 레일 모터', null, '', 'ea', 240000, 1, null, 'selling', '리모컨 포함, 설치비 별도')
) as p(age, kind, category, name, code, colors, unit, price, min_qty, supplier_biz_no, status, memo);

with me as (select id from public.admins where admin_id = :'demo_admin_id')
insert into public.restocks (created_by, type, category, name, date)
select me.id, 'blind', r.category, r.name, r.date
from me, (values
  ('combi', '콤비 프리미엄 그레이', '01.15(목)'),
  ('combi', '콤비 베이직 아이보리', '품절'),
  ('roll', '롤스크린 암막 네이비', '02.03(화)'),
  ('sunscreen', '썬스크린 5% 차콜', '확인중'),
  ('wood', '우드 50mm 월넛', '단종'),
  ('triple', '트리플 쉐이드 화이트', '01.22(목)'),
  ('aluminum', '알루미늄 25mm 실버', '12.01(월)'),
  ('honeycomb', '허니콤 암막 베이지', '01.15(목)'),
  ('vertical', '버티컬 PVC 화이트', ''),
  ('roman', '로만쉐이드 린넨', '02.10(화)'),
  ('arad', '아라드 헤링본', '품절'),
  ('leather', '우드(가죽) 브라운', '03.02(월)')
) as r(category, name, date);

insert into public.restocks (type, category, name, date)
values ('curtain', 'plain', '암막커튼 그레이', '01.20(화)');

with me as (select id from public.admins where admin_id = :'demo_admin_id')
insert into public.notices (created_by, date, is_fixed, visibility, title, content, imgs, files)
select me.id, to_char(current_date - n.days_ago, 'YYYY-MM-DD'), n.is_fixed, n.visibility, n.title,
       n.content, '[]'::jsonb, '[]'::jsonb
from me, (values
  (40, true, 'public', '설 연휴 배송 및 출고 일정 안내',
   E'설 연휴 기간에는 출고가 중단됩니다.\n연휴 전 마지막 출고는 연휴 시작 이틀 전 오후 3시 주문 건까지입니다.'),
  (3, true, 'member', '2025년 블라인드 단가 조정 안내',
   E'원자재 가격 상승으로 일부 콤비·우드 블라인드 단가가 조정됩니다.\n자세한 내용은 가격표 메뉴를 확인해 주세요.'),
  (10, false, 'public', '우드 블라인드 50mm 월넛 단종 안내',
   '우드 50mm 월넛 색상이 제조사 사정으로 단종되었습니다. 대체 색상으로 다크브라운을 추천드립니다.'),
  (1, false, 'private', '사무실 이전 준비 (내부 공지)',
   '다음 달 사무실 이전 준비로 자재 정리가 필요합니다. 각 팀은 금요일까지 재고 목록을 제출해 주세요.'),
  (20, false, 'public', '대신화물 영업소 변경 안내',
   '대신화물 일부 영업소의 코드가 변경되었습니다. 비회원 거래처의 배송 영업소를 다시 확인해 주세요.')
) as n(days_ago, is_fixed, visibility, title, content);

with me as (select id from public.admins where admin_id = :'demo_admin_id')
insert into public.faqs (created_by, visibility, "order", question, answer)
select me.id, f.visibility, f.ord, f.question, f.answer
from me, (values
  ('public', 10, '주문 후 출고까지 얼마나 걸리나요?',
   '일반 블라인드는 주문 확인 후 3~5영업일, 우드와 허니콤은 7~10영업일이 걸립니다.'),
  ('public', 20, '치수를 잘못 주문했어요. 교환할 수 있나요?',
   '맞춤 제작 상품이라 치수 오류로 인한 교환은 어렵습니다. 제작 전이라면 고객센터로 바로 연락해 주세요.'),
  ('member', 30, '세금계산서는 언제 발행되나요?',
   '매월 말일 기준으로 합산하여 다음 달 10일 이내에 등록된 세금계산서 이메일로 발행됩니다.'),
  ('public', 40, '대신화물로 받으려면 어떻게 하나요?',
   '거래처 정보의 배송유형을 대신화물로 선택하고 가까운 영업소를 지정해 주세요.'),
  ('private', 5, '재입고 일정은 누가 수정하나요?',
   '재입고 일정은 구매팀에서 매주 월요일에 갱신합니다.')
) as f(visibility, ord, question, answer);

with me as (select id from public.admins where admin_id = :'demo_admin_id')
insert into public.holidays (created_by, date, content)
select me.id, h.date, h.content
from me, (values
  (to_char(current_date, 'YYYY') || '-01-01', '신정'),
  (to_char(current_date, 'YYYY') || '-03-01', '삼일절'),
  (to_char(current_date, 'YYYY') || '-05-05', '어린이날'),
  (to_char(current_date, 'YYYY') || '-06-06', '현충일'),
  (to_char(current_date, 'YYYY') || '-08-15', '광복절'),
  (to_char(current_date, 'YYYY') || '-10-03', '개천절'),
  (to_char(current_date, 'YYYY') || '-10-09', '한글날'),
  (to_char(current_date, 'YYYY') || '-12-25', '성탄절'),
  (to_char(current_date + 14, 'YYYY-MM-DD'), '창립기념일 휴무'),
  (to_char(current_date - 7, 'YYYY-MM-DD'), '사내 워크숍')
) as h(date, content);

-- Lookup answers. 사업자상태 without "계속" is a closed business; one entry has no road address.
insert into localbase.biz_fixtures (biz_no, data) values
  ('1248100998', '{"success": 1, "사업자상태": "계속사업자", "회사명": "(주)한빛블라인드", "사업자등록번호": "124-81-00998", "대표명": "이한빛", "업태": "제조업", "종목": "블라인드", "업종": "커튼 및 블라인드 제조업", "도로명주소": "경기도 안산시 단원구 성곡로 120", "우편번호": "15588"}'),
  ('1078155843', '{"success": 1, "사업자상태": "계속사업자", "회사명": "하늘인테리어", "사업자등록번호": "107-81-55843", "대표명": "강하늘", "업태": "건설업", "종목": "실내인테리어", "업종": "실내건축 공사업", "도로명주소": "경기도 김포시 통진읍 김포대로 1950", "우편번호": "10108"}'),
  ('2148711111', '{"success": 1, "사업자상태": "계속사업자", "회사명": "  (주)새빛창호  ", "사업자등록번호": "214-87-11111", "대표명": " 오새빛 ", "업태": "도소매", "종목": "창호, 블라인드", "업종": "건축자재 도매업", "도로명주소": "서울특별시 송파구 올림픽로 300", "우편번호": "05551"}'),
  ('4128654321', '{"success": 1, "사업자상태": "계속사업자", "회사명": "다온데코", "사업자등록번호": "412-86-54321", "대표명": "문다온", "업태": "서비스", "종목": "인테리어 디자인", "업종": "실내 장식 디자인업", "도로명주소": "", "우편번호": "경기도 고양시 일산동구 중앙로 1275"}'),
  ('3018199999', '{"success": 1, "사업자상태": "폐업자", "회사명": "충청커튼", "사업자등록번호": "301-81-99999", "대표명": "백충청", "업태": "도소매", "종목": "커튼", "업종": "커튼 소매업", "도로명주소": "충청북도 청주시 상당구 상당로 55", "우편번호": "28542"}'),
  ('6178522222', '{"success": 1, "사업자상태": "휴업자", "회사명": "남해인테리어", "사업자등록번호": "617-85-22222", "대표명": "남해진", "업태": "건설업", "종목": "실내인테리어", "업종": "실내건축 공사업", "도로명주소": "경상남도 남해군 남해읍 화전로 10", "우편번호": "52428"}'),
  ('1358712345', '{"success": 1, "사업자상태": "계속사업자", "회사명": "썬앤쉐이드", "사업자등록번호": "135-87-12345", "대표명": "한여름", "업태": "도소매", "종목": "썬스크린", "업종": "인테리어 자재 도매업", "도로명주소": "서울특별시 강남구 테헤란로 152", "우편번호": "06236"}');

-- More customers, so that orders and balances show a spread: some pay everything, some part,
-- some nothing yet.
with me as (select id from public.admins where admin_id = :'demo_admin_id'),
     br as (select id::text as id, code, branch from public.daesin_branches)
insert into public.guests (created_by, status, search, biz, company, delivery)
select me.id, 'active',
       jsonb_build_object('biz_no', g.biz_no, 'biz_name', g.name, 'biz_rep', g.rep,
                          'company_tel', g.tel, 'company_mobile', g.mobile,
                          'company_manager_name', g.rep, 'company_manager_contact', g.mobile),
       jsonb_build_object('no', g.biz_no, 'name', g.name, 'rep', g.rep, 'uptae', '건설업',
                          'jongmok', '실내인테리어', 'upjong', '실내건축 공사업', 'address', g.road,
                          'post_code', g.post, 'road_address', g.road, 'detail_address', '',
                          'tax_email', ''),
       jsonb_build_object('manager_name', g.rep, 'manager_contact', g.mobile, 'tel', g.tel,
                          'mobile', g.mobile, 'fax', '', 'email', '', 'memo', ''),
       jsonb_build_object('receiver_name', g.rep, 'receiver_contact', g.mobile, 'type', 'daesin_freight',
                          'daesin_freight', jsonb_build_object('id', br.id, 'code', br.code, 'branch', br.branch),
                          'parcel', '{"post_code": "", "road_address": "", "detail_address": ""}'::jsonb)
from me, (values
  ('2118145671', '바른창호인테리어', '정바른', '01090901111', '0226781234', '06035', '서울특별시 강남구 도산대로 201', '1001'),
  ('1298633456', '햇살커튼', '오햇살', '01023234545', '0317778888', '13487', '경기도 성남시 분당구 판교로 88', '3102'),
  ('6058177123', '해운대블라인드', '최파도', '01056567878', '0517451234', '48095', '부산광역시 해운대구 해운대로 570', '6001'),
  ('5148209876', '달구벌데코', '김달구', '01012129898', '0536541234', '41940', '대구광역시 중구 국채보상로 600', '5001'),
  ('4108134567', '빛고을인테리어', '박빛나', '01034346767', '0623651234', '61475', '광주광역시 동구 금남로 210', '7001')
) as g(biz_no, name, rep, mobile, tel, post, road, branch_code)
join br on br.code = g.branch_code;

-- Orders of the last three months on business days, numbered per day as the database numbers
-- them; older ones shipped, recent ones received or in production, a few cancelled.
do $$
declare
  v_me uuid := (select id from public.admins where deleted_at is null order by created_at limit 1);
  v_guests jsonb[];
  v_products jsonb[];
  v_options text[] := array['', '', '좌측 조작', '우측 조작', '전동', '양개', '천장 설치', '벽 설치'];
  v_day date;
  v_count int;
  v_guest jsonb;
  v_lines jsonb;
  v_product jsonb;
  v_status text;
  v_age int;
  v_at timestamptz;
  v_due date;
begin
  perform setseed(0.1218);
  select array_agg(jsonb_build_object('id', g.id, 'biz', g.biz, 'company', g.company, 'delivery', g.delivery)
                   order by g.biz ->> 'no')
    into v_guests from public.guests g where g.status = 'active';
  select array_agg(to_jsonb(p) order by p.id) into v_products
    from public.products p where p.status <> 'discontinued';
  if v_guests is null or v_products is null then
    return;
  end if;
  for v_day in select d::date from generate_series(current_date - 91, current_date, interval '1 day') d
                where extract(isodow from d) < 6 loop
    v_count := 2 + floor(random() * 4)::int;
    for n in 1 .. v_count loop
      v_guest := v_guests[1 + floor(random() * array_length(v_guests, 1))::int];
      v_lines := '[]'::jsonb;
      for l in 1 .. 1 + floor(random() * 4)::int loop
        v_product := v_products[1 + floor(random() * array_length(v_products, 1))::int];
        v_lines := v_lines || jsonb_build_array(jsonb_build_object(
          'product_id', (v_product ->> 'id')::bigint,
          'kind', v_product ->> 'kind', 'category', v_product ->> 'category',
          'name', v_product ->> 'name', 'code', coalesce(v_product ->> 'code', ''),
          'unit', v_product ->> 'unit', 'min_qty', coalesce((v_product ->> 'min_qty')::numeric, 1),
          'color', btrim(split_part(coalesce(v_product ->> 'colors', ''), ',', 1 + floor(random() * 2)::int)),
          'width_cm', case when v_product ->> 'unit' in ('sqm', 'm')
                           then round((60 + random() * 220)::numeric, 1) end,
          'height_cm', case when v_product ->> 'unit' = 'sqm'
                            then round((80 + random() * 180)::numeric, 1) end,
          'qty', 1 + floor(random() * 4)::int,
          'option', v_options[1 + floor(random() * array_length(v_options, 1))::int],
          'unit_price', (v_product ->> 'unit_price')::bigint));
      end loop;
      v_age := current_date - v_day;
      v_status := case when random() < 0.05 then 'cancelled'
                       when v_age > 14 then 'shipped'
                       when v_age > 4 then (array['producing', 'shipped'])[1 + floor(random() * 2)::int]
                       else (array['received', 'producing'])[1 + floor(random() * 2)::int] end;
      v_at := (v_day + time '09:00' + (n * 80 + floor(random() * 60)::int) * interval '1 minute')
              at time zone 'Asia/Seoul';
      continue when v_at > now(); -- today's orders only up to now
      v_due := v_day + case extract(isodow from v_day)::int when 5 then 3 else 1 end;
      insert into public.orders (created_at, created_by, order_no, ordered_at, guest_id, customer, delivery,
                                 due_date, status, items, memo)
      values (v_at, v_me, to_char(v_day, 'YYMMDD') || '-' || lpad(n::text, 3, '0'), v_at,
              (v_guest ->> 'id')::uuid,
              jsonb_build_object('name', v_guest #>> '{biz,name}', 'biz_no', v_guest #>> '{biz,no}',
                                 'rep', v_guest #>> '{biz,rep}', 'tel', v_guest #>> '{company,tel}',
                                 'manager_name', v_guest #>> '{company,manager_name}',
                                 'manager_contact', v_guest #>> '{company,manager_contact}'),
              v_guest -> 'delivery', v_due, v_status, v_lines,
              case when random() < 0.15 then (array['현장 직접 설치', '오전 중 출고 요망', '색상 재확인 후 제작',
                                                    '샘플 동봉'])[1 + floor(random() * 4)::int] else '' end);
    end loop;
  end loop;
end
$$;

-- Deposits against the orders: the customers are paid up, part paid or not paid at all by their
-- place in the list; withdrawals to the factories at each month's end, and a few without partner.
do $$
declare
  v_me uuid := (select id from public.admins where deleted_at is null order by created_at limit 1);
  v_order record;
  v_rank int;
begin
  perform setseed(0.1219);
  for v_order in
    select o.id, o.guest_id, o.customer ->> 'name' as name, o.total_amount, o.ordered_at, o.status,
           dense_rank() over (order by o.customer ->> 'biz_no') as rank
    from public.orders o where o.status <> 'cancelled' and o.ordered_at < now() - interval '5 days'
    order by o.ordered_at
  loop
    v_rank := v_order.rank % 3;
    continue when v_rank = 2;                                   -- nothing paid yet
    continue when v_rank = 1 and random() < 0.4;                -- part of the orders unpaid
    insert into public.transactions (created_by, occurred_on, kind, partner_type, partner_id, partner_name,
                                     amount, method, order_id, memo)
    values (v_me, least(current_date, (v_order.ordered_at at time zone 'Asia/Seoul')::date + 7 + floor(random() * 14)::int),
            'deposit', 'guest', v_order.guest_id, v_order.name,
            case when v_rank = 1 and random() < 0.3 then greatest(1, round(v_order.total_amount / 2, -3))
                 else v_order.total_amount end,
            (array['transfer', 'transfer', 'transfer', 'card', 'cash'])[1 + floor(random() * 5)::int],
            v_order.id, '');
  end loop;

  insert into public.transactions (created_by, occurred_on, kind, partner_type, partner_id, partner_name,
                                   amount, method, memo)
  select v_me, m.month_end, 'withdrawal', 'supplier', s.id, s.biz ->> 'name',
         (3000000 + floor(random() * 9000000))::bigint / 1000 * 1000, 'transfer', '월말 정산'
  from public.suppliers s,
       (select (date_trunc('month', current_date) - (k || ' month')::interval - interval '1 day')::date as month_end
        from generate_series(0, 2) k) m
  where s.status = 'active';

  insert into public.transactions (created_by, occurred_on, kind, partner_name, amount, method, memo)
  select v_me, (date_trunc('month', current_date) - (k || ' month')::interval)::date + 4, 'withdrawal', w.name,
         w.amount, w.method, w.memo
  from generate_series(0, 2) k,
       (values ('임대료', 2500000::bigint, 'transfer', '공장 임대료'),
               ('전기요금', 420000::bigint, 'transfer', '')) as w(name, amount, method, memo);
end
$$;
