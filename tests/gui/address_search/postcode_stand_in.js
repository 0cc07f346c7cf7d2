// A stand-in for the postcode service's script, for tests and screenshots: it offers the same
// entry point (daum.Postcode with oncomplete, width, height and embed) and calls back with a
// result shaped like the service's. window.postcodeStandIn.complete(data) calls back with any
// object a test wants to try.
(function () {
  'use strict';

  var samples = [
    {
      zonecode: '06236', address: '서울 강남구 테헤란로 152', addressType: 'R',
      roadAddress: '서울 강남구 테헤란로 152', jibunAddress: '서울 강남구 역삼동 737',
      buildingName: '강남파이낸스센터', bname: '역삼동', sido: '서울', sigungu: '강남구',
      userSelectedType: 'R', apartment: 'N'
    },
    {
      zonecode: '10039', address: '경기 김포시 대곶면 대곶로 123', addressType: 'R',
      roadAddress: '경기 김포시 대곶면 대곶로 123', jibunAddress: '경기 김포시 대곶면 대능리 12-3',
      buildingName: '', bname: '대곶면', sido: '경기', sigungu: '김포시',
      userSelectedType: 'R', apartment: 'N'
    },
    {
      zonecode: '48058', address: '부산 해운대구 센텀중앙로 79', addressType: 'R',
      roadAddress: '부산 해운대구 센텀중앙로 79', jibunAddress: '부산 해운대구 우동 1505',
      buildingName: '센텀사이언스파크', bname: '우동', sido: '부산', sigungu: '해운대구',
      userSelectedType: 'R', apartment: 'N'
    }
  ];

  var css = [
    '.standin { box-sizing: border-box; height: 100%; padding: 16px; font-size: 14px; }',
    '.standin input { box-sizing: border-box; width: 100%; height: 40px; padding: 0 12px;',
    '  border: 2px solid #1a73e8; font: inherit; }',
    '.standin ul { list-style: none; margin: 12px 0 0; padding: 0; }',
    '.standin li button { display: block; width: 100%; padding: 10px 4px; text-align: left;',
    '  border: none; border-bottom: 1px solid #ddd; background: none; color: inherit; font: inherit;',
    '  cursor: pointer; }',
    '.standin .code { color: #d9534f; font-weight: 700; margin-right: 8px; }',
    '.standin .jibun { display: block; color: #888; font-size: 12px; margin-top: 2px; }'
  ].join('\n');

  function copy(data) {
    return JSON.parse(JSON.stringify(data));
  }

  function Postcode(options) {
    this.options = options || {};
    window.postcodeStandIn = {
      complete: function (data) { options.oncomplete(data); },
      samples: copy(samples)
    };
  }

  Postcode.prototype.embed = function (element) {
    var options = this.options;
    var style = document.createElement('style');
    style.textContent = css;
    document.head.appendChild(style);

    var root = document.createElement('div');
    root.className = 'standin';
    var input = document.createElement('input');
    input.placeholder = '예) 판교역로 166, 분당 주공, 백현동 532';
    root.appendChild(input);
    var list = document.createElement('ul');
    samples.forEach(function (sample, index) {
      var item = document.createElement('li');
      var button = document.createElement('button');
      button.type = 'button';
      button.setAttribute('data-index', String(index));
      var code = document.createElement('span');
      code.className = 'code';
      code.textContent = sample.zonecode;
      var road = document.createElement('span');
      road.textContent = sample.roadAddress;
      var jibun = document.createElement('span');
      jibun.className = 'jibun';
      jibun.textContent = '[지번] ' + sample.jibunAddress;
      button.appendChild(code);
      button.appendChild(road);
      button.appendChild(jibun);
      button.addEventListener('click', function () {
        options.oncomplete(copy(sample));
      });
      item.appendChild(button);
      list.appendChild(item);
    });
    root.appendChild(list);
    element.appendChild(root);
  };

  window.daum = window.daum || {};
  window.daum.Postcode = Postcode;
})();
